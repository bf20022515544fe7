// The umbrella header of the platform layer: the Windows-style interface the program's
// code is written against. Nothing above platform/ includes anything else of the layer.
#pragma once

#include "platform/commdlg.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/mmsystem.h"
#include "platform/print.h"
#include "platform/shell.h"
#include "platform/types.h"
#include "platform/user.h"
#include "platform/vfw.h"
