#pragma once
// The rules of the invoice lists without a window: which actions a row allows, the
// window mode that decides which actions a list shows, the right codes of each list, the
// delete caption, the code texts of the type and character columns, the online-invoice
// status texts and the cleaning of a database error text.
#include "szamlatypes.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"

#include <QString>
#include <utility>
#include <vector>

// What the rules read of the current row.
struct TSzamlaSor
{
  bool Van = false; // a row is current
  int Csoport = 1, Jelleg = 1, Irany = -1;
  bool Lezarva = false, Stornozott = false, Utolagos = false, Onszamla = false;
  bool ProformaSzamlazva = false; // an invoice was made of this pro-forma
  bool ProformaBol = false;       // this invoice was made of a pro-forma
  zef::Currency Fizetendo, Kiegyenlitve;
};

// The rights of one list: segment, closing, printing (0: none of its own) and the rest.
struct TSzamlakJogok
{
  int Szegmens = 0, Lezaras = 0, Nyomtatas = 0;
  int Masolas = 0, Kiegyenlites = 0, Eloleg = 0, Helyesbites = 0, Proformabol = 0, Arajanlatbol = 0,
      Rendelesbol = 0, Szallitobol = 0, Visszarubol = 0, Bevetelezesbol = 0;
};

class TSzamlakAkciok
{
public:
  TSzamlakAkciok() = delete;

  // Picker 6; incoming 1; else the kind's ordinal + 2 (outgoing 2, pro-forma 3, sample 4,
  // advance 5).
  static int WindowMode(bool APicker, bool ABejovo, TSzamlaClass AClass);
  // Whether an action (by its object name) is shown in a mode.
  static bool Visible(const QString &AAction, int AMode);
  static TSzamlakJogok Jogok(bool ABejovo, TSzamlaClass AClass);

  static bool CurrentClosure(const TSzamlaSor &ASor);
  static bool Edit(const TSzamlaSor &ASor);
  static bool Kiegyenlites(const TSzamlaSor &ASor);
  static bool Delete(const TSzamlaSor &ASor);
  static bool Copy(const TSzamlaSor &ASor);
  static bool Helyesbit(const TSzamlaSor &ASor);
  static bool Etikett(const TSzamlaSor &ASor);
  // "Sztornó" for a closed invoice not recorded afterwards, else "Töröl".
  static QString DeleteCaption(const TSzamlaSor &ASor);
  // A closed invoice not recorded afterwards is cancelled, never deleted.
  static bool Sztornozando(const TSzamlaSor &ASor);
  // A cancelled row (or one whose original is cancelled) that is not itself a storno.
  static bool Szurke(int AJelleg, bool AStornozott, bool AEllenszamlaStornozott);

  // The codes and names of the type and character columns (ids 1 to 4).
  static QString TipusKod(int AId);
  static QString TipusNev(int AId);
  static QString JellegKod(int AId);
  static QString JellegNev(int AId);
  // The header hint of a code column: caption, ":" and "code - name" lines.
  static QString KodFejlecHint(bool AJelleg);
  // The online-invoice status text ("Nem beküldendő" when there is no status).
  static QString NavAllapot(bool ANull, int AStatus);

  // The list's sums to be paid per currency (currency code, amount of each row), in the
  // order the currencies first come: "Fizetendő: 1 234,00 HUF", one per currency, joined
  // by three spaces; empty without rows.
  static QString PenznemOsszesites(const std::vector<std::pair<QString, zef::Currency>> &ASorok);
  // The hint of the e-mail column: when the invoice was sent ("yyyy.mm.dd. hh:nn:ss").
  static QString EmailKuldesIdeje(zef::TDateTime AIdo);

  // The database's error text with the exception's name line and the procedure trail cut
  // off; line breaks become spaces (AIsConvertToLine) or CR LF.
  static QString FormatExceptionMessage(const QString &AMessage, bool AIsConvertToLine);
};
