#pragma once

// The main window's menu: five tables of commands (one per side-bar group), appended in
// this order into the definition the side bar is built from.

#include "zef/ui/zefnavbarmenucontrol.h"

#include <QStringList>

// The five tables, each as its own array (for the menu variants, GroupIndex).
const zef::TNavbarMenuArray &MainMenuSzamlaKeszlet();   // "Számla és készlet"
const zef::TNavbarMenuArray &MainMenuFokonyv();         // "Főkönyv"
const zef::TNavbarMenuArray &MainMenuBefektetettEszkoz(); // "Befektetett eszköz"
const zef::TNavbarMenuArray &MainMenuHaziPenztar();     // "Házipénztár"
const zef::TNavbarMenuArray &MainMenuMunkaugyBer();     // "Munkaügy, bér"

// The five tables appended in order (173 entries).
zef::TNavbarMenuArray MainMenuDefinition();

// The actions the quick menu offers besides those of the menu, when not already there.
const QStringList &QuickMenuExtraActions();
