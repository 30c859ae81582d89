/*
 * Sets up the Tfrm_EGYEDIAR base window for partner promotions.
 */
#include "frm_partnerakcio.h"

Tfrm_PARTNERAKCIO::Tfrm_PARTNERAKCIO(QWidget *AOwner)
    : Tfrm_EGYEDIAR(AOwner, QStringLiteral("PAKCIO"), 522, QStringLiteral("Akciók"))
{
  setObjectName(QStringLiteral("frm_PARTNERAKCIO"));
}
