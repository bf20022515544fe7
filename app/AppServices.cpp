/*
 * Holds the instance handle, null until start-up stores it.
 */
#include "app/AppServices.h"

HINSTANCE appInstance = nullptr;

HINSTANCE GetAppInstance() { return appInstance; }
