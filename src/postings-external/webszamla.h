#pragma once
// The CSV export of an online invoicing service: one row per invoice line, read into
// invoices grouped by an identity of their VAT type, number and partner data. Dates are
// "yyyy.mm.dd."; an empty date cell is the zero date and one that does not read the
// unknown marker; a number that does not read stops the reading.
#include "zef/common/currency.h"
#include "zef/common/datetime.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct TWebTetel
{
  QString Megnevezes, Mennyiseg, Afakulcs;
  zef::Currency Netto, Afa, Brutto;
  bool ElolegVissza = false;
  QString NettoFkvsz, AfaFksz;
};

class TWebSzamla
{
public:
  static constexpr double UnknownDate = -700000.0; // a date cell that did not read

  int AfaTipus = 1; // 1 domestic, 2 export outside the EU, 3 EU, 4 reverse charge
  QString Szamlaszam, Szamlatipus, EredetiSzamlaSzama;
  zef::TDateTime Kelte, Teljido, Fizhat;
  QString Fizmod, Deviza;
  std::optional<zef::Currency> Arfolyam;
  QString Nev, Azonosito, Orszag, Irsz, Helyseg, Utca, Adoszam, AdoszamEU, PartnerFkvsz;
  // The lines by their key, in the order they were read.
  std::vector<std::pair<QString, std::unique_ptr<TWebTetel>>> Tetelek;
  int PartnerID = 0, AdozasiForma = 1;
  bool PenzForgalmi = false;

  zef::Currency AFA() const;
  TWebTetel *Tetel(const QString &AKey) const;
  static QString GetInternalID(int AAfaTipus, const QString &ASzamlaszam, const QString &ANev, const QString &AIrsz,
                               const QString &AHelyseg, const QString &AUtca, const QString &AAdoszam);
  // Whether the payment text is one of the cash texts (ignoring case), computed once.
  bool IsKeszpenzes(const QStringList &ACashTexts) const;

private:
  mutable std::optional<bool> FKeszpenzes;
};

using TWebSzamlak = std::vector<std::pair<QString, std::unique_ptr<TWebSzamla>>>;
// The invoices of the export's text (its first row a header); AOsszevont: the lines of an
// invoice summed per VAT key (a deducted advance apart).
TWebSzamlak ParseWebSzamlaCSV(const QString &AText, bool AOsszevont,
                              const std::function<void(const QString &)> &AProgress = {});
// The same from the file, in the reader's default encoding.
TWebSzamlak ReadWebSzamlaFile(const QString &AFileName, bool AOsszevont,
                              const std::function<void(const QString &)> &AProgress = {});
int WebSzamlaAfaTipusFromKod(const QString &AKod);
