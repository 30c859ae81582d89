/*
 * Builds the form in one pass: the identifiers, then the header items, the main page and the
 * sheets 01 to 04. The four sheets share WriteGroupSheets, which runs the same query with
 * different line codes and lays the rows out from a given first field. FForm is created in
 * BuildForms before any page writer runs, and the page writers rely on it. Cancellation is checked
 * between the steps and on each row, so a cancelled build leaves a partly filled form. Partners
 * that cannot be reported are collected in FBuildErrors and the build goes on.
 */
#include "anykxxa60.h"

#include "zef/database/zeffield.h"
#include "zef/database/zefdataset.h"

void TAnykxxA60::SetIdents(const QString &ABase, const QString &AVersion)
{
  FFormBaseIdent = ABase;
  FFormVersion = AVersion;
  SetDefinitionsFileName(QStringLiteral("anyk%1.dat").arg(ABase));
}

void TAnykxxA60::BuildForms()
{
  SetFormIdents();
  TAnykxxA60Config *c = ConfigA60();
  FForm = Exporter()->CreateForm(FFormBaseIdent, FFormVersion, QString());
  FForm->AddFormInformation(QStringLiteral("adozo.nev"), Firm.Name.left(80));
  FForm->AddFormInformation(QStringLiteral("adozo.adoszam"), Firm.TaxNumber.left(8));
  FForm->AddFormInformation(QStringLiteral("idoszak.tol"), c->PeriodBegin());
  FForm->AddFormInformation(QStringLiteral("idoszak.ig"), c->PeriodEnd());
  if (IsCanceled())
    return;
  WriteMainPage();
  for (void (TAnykxxA60::*step)() :
       {&TAnykxxA60::WriteSheet01, &TAnykxxA60::WriteSheet02, &TAnykxxA60::WriteSheet03, &TAnykxxA60::WriteSheet04}) {
    if (IsCanceled())
      return;
    (this->*step)();
  }
}

void TAnykxxA60::WriteMainPage()
{
  TAnykxxA60Config *c = ConfigA60();
  TanykPage *p = FForm->CreatePage(FForm->FormIdent());
  const bool early = FormYear() < 2020;
  // The copy is needed because remove() changes the string in place; mid(2) then drops the country
  // prefix, so "HU12345678" gives "12345678".
  const QString eu = QString(Firm.EUTaxNumber).remove(u'-').mid(2);
  p->AddField(23805, early ? eu.left(8) : eu);
  if (!Firm.Adoazon.isEmpty())
    p->AddField(23806, Firm.Adoazon);
  p->AddField(23815, Firm.Name.left(80));
  if (early) {
    const QStringList parts = anyk::AddressParts(Firm.Address);
    // Each address part is written twice, to parallel blocks starting at 23818 and 23829; the
    // blocks are 11 fields apart, so a twelfth part would run into the second one.
    for (int i = 0; i < parts.size(); ++i) {
      p->AddField(23818 + i, parts.at(i));
      p->AddField(23829 + i, parts.at(i));
    }
  }
  p->AddField(23838, Firm.ContactName);
  p->AddField(23839, Firm.ContactPhone);
  p->AddField(23335, c->PeriodBegin());
  p->AddField(23336, c->PeriodEnd());
  p->AddField(23338, c->BevallasJellegChar());
  p->AddField(23339, c->PeriodChar());
}

void TAnykxxA60::WriteSheet01()
{
  WriteGroupSheets(QStringLiteral("01"), QStringLiteral("'002', '003', '047', '057', '058', '087', '089'"), 1713, 12);
}
void TAnykxxA60::WriteSheet02()
{
  WriteGroupSheets(QStringLiteral("02"), QStringLiteral("'011', '012', '013', '014', '015', '016', '033', '088'"), 2059, 12);
}
void TAnykxxA60::WriteSheet03() { WriteGroupSheets(QStringLiteral("03"), QStringLiteral("'092'"), 2380, 9); }
void TAnykxxA60::WriteSheet04() { WriteGroupSheets(QStringLiteral("04"), QStringLiteral("'018'"), 2629, 9); }

void TAnykxxA60::WriteGroupSheets(const QString &ASheet, const QString &ACodes, int AFirstField, int ARowStep)
{
  if (IsCanceled())
    return;
  TAnykxxA60Config *c = ConfigA60();
  QString sql = Sql(QStringLiteral("get_A60_Sorok"));
  // The codes are a quoted list for the SQL text, so they are substituted before the query is
  // opened.
  sql.replace(QStringLiteral("%AFASOROK%"), ACodes);
  const auto ds = OpenPeriod(sql, c->PeriodBegin(), c->PeriodEnd());
  // Offset of the correction mark within a row.
  const int m = ASheet == QLatin1String("01") || ASheet == QLatin1String("02") ? 4 : 3;
  const bool helyesbites = c->BevallasJelleg() == TAnykBevallasJelleg::bjHelyesbites;
  TanykPage *page = nullptr;
  int d = AFirstField;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    if (IsCanceled())
      return;
    const QString eu = ds->FieldByName(QStringLiteral("EUADOSZAM")).AsString().trimmed();
    // The length is tested first, since at(0) and at(1) need those characters to exist. A skipped
    // row does not advance d, so it leaves no gap on the sheet.
    const QString country = eu.left(2);
    // A partner without a usable EU tax number is never summed with others into one row.
    if (eu.size() < 3 || !country.at(0).isLetter() || !country.at(1).isLetter()) {
      const QString name = ds->FieldByName(QStringLiteral("PARTNER_NEV")).AsString();
      FBuildErrors << (name.isEmpty() ? QStringLiteral("Partner nélküli tétel szerepel az összesítő nyilatkozat "
                                                       "%1. lapjának áfabontásain!")
                                            .arg(ASheet)
                                      : QStringLiteral("A(z) \"%1\" partnernek nincs országkóddal kezdődő közösségi "
                                                       "adószáma, ezért nem szerepelhet az összesítő nyilatkozaton!")
                                            .arg(name));
      continue;
    }
    // A page holds 24 rows: on sheet 01 the last starts at 1713 + 23 * 12 = 1989, and the next
    // value, 2001, opens a new page. Without a valid row no page is created.
    if (!page || d > AFirstField + 23 * ARowStep) {
      page = FForm->CreatePage(FForm->FormIdent() + u'-' + ASheet);
      d = AFirstField;
    }
    const zef::Currency osszeg = ds->FieldByName(QStringLiteral("OSSZEG")).AsCurrency();
    page->AddField(d, country.toUpper());
    page->AddField(d + 1, eu.mid(2, 20));
    page->AddField(d + 2, TAnykValue::Float(zef::Currency(anyk::Thousands(osszeg))));
    // The sign comes from the full amount, not from the thousands written above; zero gets "U".
    if (helyesbites)
      page->AddField(d + m, osszeg < zef::Currency() ? QStringLiteral("T") : QStringLiteral("U"));
    d += ARowStep;
  }
}
