/*
 * Builds its register on TTemplateRegister from MegjegyzesRegisterSpec; the base constructor takes
 * both presets, and ds_MEGJEGYZES is set afterwards from the base's Source().
 */
#include "dm_megjegyzes.h"

QObject *dm_MEGJEGYZES = nullptr;
bool Tdm_MEGJEGYZES::NextBTSzamla = false;
bool Tdm_MEGJEGYZES::NextBTSzallito = false;

Tdm_MEGJEGYZES::Tdm_MEGJEGYZES(QObject *AOwner) : Tdm_MEGJEGYZES(nullptr, AOwner) {}

Tdm_MEGJEGYZES::Tdm_MEGJEGYZES(zef::TzefDatabaseController *AController, QObject *AOwner)
    : TTemplateRegister(MegjegyzesRegisterSpec(), NextBTSzamla, NextBTSzallito, AController, AOwner), ds_MEGJEGYZES(Source())
{
}
