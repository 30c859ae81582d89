/*
 * Builds the Lábléc register on TTemplateRegister: the presets go to the base constructor first,
 * then ds_FOOTER takes the base's Source().
 */
#include "dm_footer.h"

QObject *dm_FOOTER = nullptr;
bool Tdm_FOOTER::NextBTSzamla = false;
bool Tdm_FOOTER::NextBTSzallito = false;

Tdm_FOOTER::Tdm_FOOTER(QObject *AOwner) : Tdm_FOOTER(nullptr, AOwner) {}

Tdm_FOOTER::Tdm_FOOTER(zef::TzefDatabaseController *AController, QObject *AOwner)
    : TTemplateRegister(FooterRegisterSpec(), NextBTSzamla, NextBTSzallito, AController, AOwner), ds_FOOTER(Source())
{
}
