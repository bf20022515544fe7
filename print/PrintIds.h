// Resource ids of the printing unit: the cancel box and the DIB printer's error texts.
#pragma once

#define IDD_PRINTING 188
#define IDC_PRINT_CANCEL 1051
#define IDC_PRINT_PROGRESS 100
#define IDS_PRINT_NO_ERROR 800
