/* Ids shared by sample.rc and the resource tests. */
#define IDM_OPEN 101
#define IDM_EXIT 102
#define IDM_HELP 103
#define IDD_ABOUT 181
#define IDC_LIST 1002
#define IDS_BLANK 3007
#define IDS_CAFE 17
#define IDR_TABLE 16053
#define IDR_TILE 250
