/*
 * Supplies the base window's key, number and title; behaviour is inherited.
 */
#include "frm_akcio.h"

Tfrm_AKCIO::Tfrm_AKCIO(QWidget *AOwner) : Tfrm_EGYEDIAR(AOwner, QStringLiteral("AKCIO"), 101, QStringLiteral("Akciók"))
{
  setObjectName(QStringLiteral("frm_AKCIO"));
}
