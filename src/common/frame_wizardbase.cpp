/*
 * Passes the owner to QFrame; the page's default behaviour is in the header.
 */
#include "frame_wizardbase.h"

Tframe_WIZARDBASE::Tframe_WIZARDBASE(QWidget *AOwner) : QFrame(AOwner) {}
