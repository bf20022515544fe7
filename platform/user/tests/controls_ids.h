/* Ids of the resources the window-layer tests compile. */
#define IDD_FORM 100
#define IDD_TINY 110
#define IDD_NOCLASS 111
#define IDC_NAME 101
#define IDC_ONE 102
#define IDC_TWO 103
#define IDC_CHECK 104
#define IDC_LIST 105
#define IDC_NOTES 106
#define IDM_OPEN 201
#define IDM_SAVE 202
#define IDM_EXIT 203
#define IDM_HELP 204
#define IDM_ZOOM 205
#define IDD_PINOPEN 217
#define IDD_PINSAVE 218
