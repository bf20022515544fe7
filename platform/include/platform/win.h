// The umbrella header of the platform layer: the Windows-style interface the program's
// code is written against. Nothing above platform/ includes anything else of the layer.
#pragma once

#include "platform/types.h"
#include "platform/kernel.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/mmsystem.h"
#include "platform/vfw.h"
#include "platform/commdlg.h"
#include "platform/shell.h"
