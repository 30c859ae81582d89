#pragma once
#include <QIcon>
// What the eleven stock lists do differently (class, command, rights, captions, dialogs,
// the conversions they offer) and the rules of their commands, without a window.
#include "keszlettypes.h"

#include "common/common_selector.h"
#include "zef/common/variant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

// A conversion command of a list: a new document of the list's kind from picked documents
// of another kind (or from invoices).
struct TKeszletKonverzio
{
  const char *Action;
  const char *Caption; // UTF-8
  int Right;           // 0: none
  TKnowSelectorForm Forras;
  bool Szamlabol = false; // from invoices
  bool Visszaru = false;  // a return: any closed delivery note, not only the usable ones
  bool Rejtett = false;   // created hidden (and disabled for invoices)
};

struct TKeszletLista
{
  TSzallevClass Class;
  const char *ClassName;
  const char *Action;
  int Right;      // the list's own right and its print right
  int Lezaras;    // close
  int Masolas;    // copy (0: none)
  int Varazslo;   // the wizard (0: none)
  const char *Caption; // UTF-8
  const char *Dialog;
  const char *TetelDialog;
  const char *MasolasCaption; // UTF-8
  bool PartnerKereses;        // the partner name is searched, and is the default search field
  bool SzallitasiNevKereses;  // the delivery name is searched too
  std::vector<TKeszletKonverzio> Konverziok;
};

// One row of a stock list as its commands see it.
struct TKeszletListaSor
{
  bool Van = false;
  bool Lezarva = false, Torolt = false, Elfogadva = false;
};

class TKeszletListaSzabalyok
{
public:
  TKeszletListaSzabalyok() = delete;
  static const std::vector<TKeszletLista> &Listak();
  static const TKeszletLista &Lista(TSzallevClass AClass);

  // Whether a command of a list is enabled on a row (the framework's own decision aside).
  static bool Lezar(const TKeszletListaSor &ASor) { return ASor.Van && !ASor.Lezarva; }
  static bool Torol(const TKeszletListaSor &ASor) { return ASor.Van && !ASor.Torolt; }
  static bool Elfogad(const TKeszletListaSor &ASor) { return ASor.Van && ASor.Lezarva && !ASor.Elfogadva && !ASor.Torolt; }
  static bool Varazslo(const TKeszletListaSor &ASor) { return ASor.Van && ASor.Lezarva; }
  static bool Masol(TSzallevClass AClass, const TKeszletListaSor &ASor)
  {
    return ASor.Van && AClass != TSzallevClass::scVisszaru;
  }
  // Picker mode narrows a multiple choice to one partner, except for the kinds without one.
  static bool PartnerSzukites(TSzallevClass AClass);
  // The status image of an order's status column: SZALLITVA_STATUS and SZAMLA_STATUS show
  // 0, 1, 2 for null, 1, 2; MINRENDFLAG 4 for 1 (below the minimum) and 3 for 2; -1: none.
  static int StatuszKep(const QString &AField, const zef::Variant &AValue);
  // The images themselves (drawn, 16 pixels): open, partly done, done, above and below the minimum.
  static QIcon StatuszKepe(int AIndex);

  // The delivery notes of a PDF export in the order they are written: by year, then by
  // number ignoring case.
  struct TPdfSor
  {
    int SZALLITOLEVEL_ID = 0;
    int EV = 0;
    QString SZALLITOSZAM, NEV;
  };
  static void PdfRendez(QList<TPdfSor> &ASorok);
  // The file name proposed (one note: partner, singular name, number; several: plural
  // name and count, with the first partner lower-cased in front when one partner was asked).
  static QString PdfNev(const QList<TPdfSor> &ASorok, const QString &ANev, const QString &ANevek, bool APartner,
                        const QDate &AMa);
  // The PDF subject: the numbers in order, then the singular or plural name.
  static QString PdfTargy(const QList<TPdfSor> &ASorok, const QString &ANev, const QString &ANevek);
};
