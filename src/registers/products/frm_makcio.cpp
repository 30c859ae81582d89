/*
 * Sets up the Tfrm_EGYEDIAR base window for quantity discounts.
 */
#include "frm_makcio.h"

Tfrm_MAKCIO::Tfrm_MAKCIO(QWidget *AOwner)
    : Tfrm_EGYEDIAR(AOwner, QStringLiteral("MAKCIO"), 102, QStringLiteral("Mennyiségi kedvezmények"))
{
  setObjectName(QStringLiteral("frm_MAKCIO"));
}
