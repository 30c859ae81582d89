#pragma once
// The caption of the document lists' action that saves the current partner's print images
// as PDF: the partner's name put into it, a general word while no row names one.
#include <QString>

QString PartnerPdfCaption(const QString &APartnerNev);
