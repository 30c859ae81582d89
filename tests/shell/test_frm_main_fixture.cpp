// The stand-in module classes of the main-window tests are moc'ed from their header here.
#include "test_frm_main_fixture.h"
