/*
 * Builds the VAT return: one A form with the totals, then one M form for each partner with
 * invoices to report. BuildForms() runs the steps in order. The VAT lines and the product lines
 * fill the 01 pages, and each amount is also passed to DistributeVatLine(), which adds it to the
 * summary fields by rate. After that the partner invoices are read, grouped, classified into
 * FAnykData and written out partner by partner. The field numbers of the VAT lines come from
 * FDefinitions, which must be loaded before the pages are filled.
 */
#include "anykxx65.h"

#include "registers/money/kerekit.h"
#include "zef/common/datetime.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefdataset.h"

#include <algorithm>

using zef::Currency;

namespace {

// From this day the limit for listing partner invoices is lower, and periods starting on or after
// it have no 01 sheets in the M forms.
const QDate kLimit2018(2018, 7, 1);
const QDate kLimit2020(2020, 7, 1);

// A null field becomes an invalid date, which inPeriod() treats as outside and GetErtekHatar()
// replaces with the start of the period.
QDate dateOf(const zef::TzefField &AField) { return AField.IsNull() ? QDate() : AField.AsDateTime().ToQDate(); }

int thousands(Currency AValue) { return int(anyk::Thousands(AValue)); }

TAnykValue thousandsValue(Currency AValue) { return TAnykValue::Float(Currency(anyk::Thousands(AValue))); }

bool inPeriod(const QDate &ADate, const QDate &ABegin, const QDate &AEnd)
{
  // Both end days count as inside.
  return ADate.isValid() && ADate >= ABegin && ADate <= AEnd;
}

// The base fields whose distribution goes by the VAT rate: the imports and the fixed assets.
bool isImportLine(int ACode)
{
  for (const int c : {7849, 7853, 7856, 7861, 7864, 7932, 7949, 8296})
    if (c == ACode)
      return true;
  return false;
}
// The codes of isImportLine() and this list must not overlap with each other or with the switch in
// DistributeVatLine(), where these two tests come first and return.
bool isAssetLine(int ACode)
{
  for (const int c : {7989, 7991, 7993, 7995, 8378})
    if (c == ACode)
      return true;
  return false;
}

QString invoiceTypeText(TAnykInvoiceType AType)
{
  switch (AType) {
  case TAnykInvoiceType::itOriginal:
    return QStringLiteral("E");
  case TAnykInvoiceType::itCorrention:
    return QStringLiteral("KT");
  case TAnykInvoiceType::itCorrentionOther:
    return QStringLiteral("K");
  default:
    // A plain invoice has no letter; the text is written just on the "-K" sheets.
    return QString();
  }
}

} // namespace

// Called from a constructor, so the list of this class is loaded, whatever a derived class may
// define.
TAnykxx65::TAnykxx65() { FillAcceptedVTSZ(FAcceptedVTSZNumbers); }

void TAnykxx65::FillAcceptedVTSZ(std::vector<std::pair<QString, QString>> &AList) const
{
  // Codes are matched as prefixes and the first hit is taken. No code here is the beginning of
  // another, so the order does not matter; a new entry that breaks this must stand before the
  // shorter one.
  AList = {
      {QStringLiteral("1001"), QStringLiteral("Búza és kétszeres")},
      {QStringLiteral("1002"), QStringLiteral("Rozs")},
      {QStringLiteral("1003"), QStringLiteral("Árpa")},
      {QStringLiteral("1004"), QStringLiteral("Zab")},
      {QStringLiteral("1005"), QStringLiteral("Kukorica")},
      {QStringLiteral("10089010"), QStringLiteral("Triticale")},
      {QStringLiteral("1201"), QStringLiteral("Szójabab, törve is")},
      {QStringLiteral("1205"), QStringLiteral("Repce- vagy olajrepcemag, törve is")},
      {QStringLiteral("120600"), QStringLiteral("Napraforgó-mag, törve is")},
      {QStringLiteral("7208"), QStringLiteral("(7208)Síkhengerelt...")},
      {QStringLiteral("7209"), QStringLiteral("(7209)Síkhengerelt...")},
      {QStringLiteral("7210"), QStringLiteral("(7210)Síkhengerelt...")},
      {QStringLiteral("7211"), QStringLiteral("(7211)Síkhengerelt...")},
      {QStringLiteral("7212"), QStringLiteral("(7212)Síkhengerelt...")},
      {QStringLiteral("7213"), QStringLiteral("Melegen hengerelt rúd vasból vagy ötvözetlen acélból,...")},
      {QStringLiteral("7214"), QStringLiteral("Más rúd vasból vagy ötvözetlen acélból, kovácsolva...")},
      {QStringLiteral("7215"), QStringLiteral("Más rúd vasból vagy ötvözetlen acélból")},
      {QStringLiteral("7216"), QStringLiteral("Szögvas, idomvas és szelvény vasból vagy nem ötvözött acélból")},
      {QStringLiteral("7217"), QStringLiteral("Huzal vasból vagy ötvözetlen acélból")},
      {QStringLiteral("7304"), QStringLiteral("Varrat nélküli cső és üreges profil vasból vagy nem ötvözött acé...")},
      {QStringLiteral("7306"), QStringLiteral("Más cső és üreges profil vasból vagy nem ötvözött acélból (pl...")},
      {QStringLiteral("731420"), QStringLiteral("Rács, sodronyfonat, és kerítésfonat a keresztezéseknél hegeszt...")},
  };
}

// Gives null for a configuration of another family. The methods below use the result unchecked, so
// the exporter has to run with an xx65 configuration.
TAnykxx65Config *TAnykxx65::Config65() const { return dynamic_cast<TAnykxx65Config *>(Config()); }

void TAnykxx65::SetIdents(const QString &ABase, const QString &AVersion)
{
  FFormBaseIdent = ABase;
  FFormVersion = AVersion;
  // The form identifier also names the field definitions: "2465" leads to "anyk2465.dat".
  SetDefinitionsFileName(QStringLiteral("anyk%1.dat").arg(ABase));
}

// ---------------------------------------------------------------- product codes

QString TAnykxx65::FormatVTSZ(const QString &ACode) const
{
  // The mask "0000 00 00 00 00 00": four digits, then pairs.
  QString r;
  for (int i = 0; i < ACode.size(); ++i) {
    // A space goes before positions 4, 6, 8 and so on, so "10089010" becomes "1008 90 10".
    if (i == 4 || (i > 4 && (i - 4) % 2 == 0))
      r += u' ';
    r += ACode.at(i);
  }
  while (r.endsWith(u' '))
    r.chop(1);
  // The ending is added for the exact four-digit code alone. FindAcceptedVTSZ() passes the prefix
  // from the list and not the product's full code, so longer codes under 7304 get it too.
  if (FormYear() >= 2016) {
    if (ACode == QLatin1String("7304"))
      r += QStringLiteral("-ből");
    else if (ACode == QLatin1String("7306"))
      r += QStringLiteral("-ból");
  }
  return r;
}

void TAnykxx65::NextVTSZRow(int &AField) const
{
  // The field numbers of the sales sheet have a gap from 2016 on: row 16 starts at 25814 and row
  // 17 at 25868. The purchase sheet starts at 25995 and never meets this number.
  if (FormYear() >= 2016 && AField == 25814)
    AField = 25868;
  else
    AField += 6;
}

int TAnykxx65::GetVTSZLastRow(int AFirstField) const
{
  // The highest number at which a row may still start. On the sales sheet 25982 is the first field
  // of row 36, counted with the gap in NextVTSZRow().
  if (FormYear() == 2016)
    return AFirstField == 25724 ? 25982 : AFirstField + 210;
  if (FormYear() >= 2017)
    return AFirstField == 25724 ? 25987 : AFirstField + 215;
  return AFirstField + 210;
}

bool TAnykxx65::FindAcceptedVTSZ(const QString &ACode, QString &APrefix, QString &AName) const
{
  // Spaces and punctuation are dropped before comparing, so "1008 90 10" matches the entry
  // "10089010".
  QString digits;
  for (const QChar c : ACode)
    if (c.isDigit())
      digits += c;
  if (digits.isEmpty())
    return false;
  // A longer code belongs to its heading: "10011900" is found under "1001". APrefix and AName are
  // set on a hit and otherwise left alone.
  for (const auto &[prefix, name] : FAcceptedVTSZNumbers)
    if (digits.startsWith(prefix)) {
      APrefix = FormatVTSZ(prefix);
      AName = name;
      return true;
    }
  return false;
}

bool TAnykxx65::IsAcceptedVTSZ(const QString &ACode) const
{
  QString p, n;
  return FindAcceptedVTSZ(ACode, p, n);
}

// ---------------------------------------------------------------- distribution

void TAnykxx65::AddTo(const QString &APage, int AField, int AValue)
{
  // Adds to what is already in the field, because several VAT lines share one summary field.
  FAForm->GetPage(APage, 1, true)->IncFieldValue(AField, AValue, true);
}

void TAnykxx65::DistributeVatLine(int ABaseFieldCode, int AVatRateID, int ABase, int AVat)
{
  const QString p1 = QStringLiteral("01-01"), p2 = QStringLiteral("01-02"), p3 = QStringLiteral("01-03");
  // The fields of the rate keys 3 (18 %), 4 (5 %) and 11 (27 %), in that order.
  const auto byRate = [&](const QString &APage, const char *AWord, int A18b, int A18v, int A5b, int A5v, int A27b, int A27v) {
    int b = 0, v = 0;
    switch (AVatRateID) {
    case RateSlot18:
      b = A18b;
      v = A18v;
      break;
    case RateSlot5:
      b = A5b;
      v = A5v;
      break;
    case RateSlot27:
      b = A27b;
      v = A27v;
      break;
    default:
      // An unknown rate stops the build with an exception, so an amount cannot silently go missing
      // from the summary. The 0 that DistributionRate() returns for an unusable rate id ends up
      // here as well.
      ZEF_RAISE(EANYKException, QStringLiteral("A(z) %1 áfakulcs (azonosító: %2) nem található a %3 azonosítójú sorhoz!")
                                    .arg(QString::fromUtf8(AWord))
                                    .arg(AVatRateID)
                                    .arg(ABaseFieldCode));
    }
    AddTo(APage, b, ABase);
    AddTo(APage, v, AVat);
  };
  if (isImportLine(ABaseFieldCode)) {
    byRate(p1, "termékimport", 24060, 24061, 24058, 24059, 24062, 24063);
    return;
  }
  if (isAssetLine(ABaseFieldCode)) {
    byRate(p2, "tárgyieszköz", 17122, 17119, 7965, 7966, 17123, 17124);
    return;
  }
  switch (ABaseFieldCode) {
  case 7852:
    AddTo(p1, 24069, ABase);
    break;
  case 7857:
    AddTo(p1, 24099, ABase);
    break;
  case 7936:
  case 7955:
    AddTo(p1, 24056, ABase);
    break;
  case 7939:
  case 7941:
    AddTo(p1, 24065, ABase);
    AddTo(p1, 24066, AVat);
    break;
  case 7943:
  // 25716 and 28035 arrive from FillPage0105() with the rate -1, which does no harm because this
  // branch does not look at the rate.
  case 7945:
  case 7947:
  case 17281:
  case 25716:
  case 28035:
    AddTo(p1, 24101, ABase);
    AddTo(p1, 24102, AVat);
    break;
  case 7951:
  case 7953:
    AddTo(p1, 24055, ABase);
    break;
  case 7957:
    AddTo(p1, 24090, ABase);
    break;
  case 7959:
    AddTo(p1, 24091, ABase);
    AddTo(p1, 24092, AVat);
    break;
  case 7977:
    byRate(p1, "termékimport", 24093, 24094, 24091, 24092, 24095, 24096);
    break;
  case 17116:
    AddTo(p1, 24093, ABase);
    AddTo(p1, 24094, AVat);
    break;
  case 17117:
    AddTo(p1, 24095, ABase);
    AddTo(p1, 24096, AVat);
    break;
  case 8292:
  case 8293:
    AddTo(p3, 8289, ABase);
    break;
  case 17274:
  case 17277:
    AddTo(p3, 8290, ABase);
    break;
  case 23871:
    // Here the rate id itself decides, which is why DistributionRate() passes ids other than the
    // three slots through unchanged.
    AddTo(p1, AVatRateID == AfaKulcs::Export ? 24054 : 24057, ABase);
    break;
  case 23873:
    AddTo(p1, 24054, ABase);
    break;
  case 25714:
    AddTo(p1, 24057, ABase);
    break;
  default:
    break;
  }
}

int TAnykxx65::DistributionRate(int ARateID, const zef::Currency *AKulcs, int AOrszagID)
{
  const int home = 14;
  // In the home country the percentage counts and not the id, so another rate record with 27 %
  // still goes to RateSlot27. A null percentage skips this step.
  if (AKulcs && AOrszagID == home) {
    if (*AKulcs == Currency(5))
      return RateSlot5;
    if (*AKulcs == Currency(18))
      return RateSlot18;
    if (*AKulcs == Currency(27))
      return RateSlot27;
  }
  // An id equal to a slot but without the matching home percentage becomes 0, which keeps a
  // foreign rate out of the domestic columns.
  if (ARateID == RateSlot5 || ARateID == RateSlot18 || ARateID == RateSlot27)
    return 0;
  return ARateID;
}

// For the 0 % rate just the base is added, as these fields have no VAT counterpart. Lines that are
// neither imports, 7977 nor fixed assets go on to the common distribution even at 0 %.
void TAnyk2465::DistributeVatLine(int ABaseFieldCode, int AVatRateID, int ABase, int AVat)
{
  // The plain 0 % rate has fields of its own: it is placed before the rate check of the common
  // distribution, which knows only the rates 3, 4 and 11.
  if (AVatRateID == AfaKulcs::Nulla) {
    if (isImportLine(ABaseFieldCode)) {
      AForm()->GetPage(QStringLiteral("01-01"), 1, true)->IncFieldValue(29009, ABase, true);
      return;
    }
    if (ABaseFieldCode == 7977) {
      AForm()->GetPage(QStringLiteral("01-01"), 1, true)->IncFieldValue(29014, ABase, true);
      return;
    }
    if (isAssetLine(ABaseFieldCode)) {
      AForm()->GetPage(QStringLiteral("01-02"), 1, true)->IncFieldValue(29010, ABase, true);
      return;
    }
  }
  TAnykxx65::DistributeVatLine(ABaseFieldCode, AVatRateID, ABase, AVat);
}

// ---------------------------------------------------------------- the build

std::vector<int> TAnykxx65::Range(int AFrom, int ATo)
{
  // Both ends are included; an end below the start gives an empty list.
  std::vector<int> r;
  for (int i = AFrom; i <= ATo; ++i)
    r.push_back(i);
  return r;
}

zef::Currency TAnykxx65::GetErtekHatar(const QDate &ADate) const
{
  // An invoice without a VAT date is judged by the start of the period. By date, 2018-06-30 gives
  // 1,000,000, 2018-07-01 gives 100,000 and 2020-07-01 gives 0.
  const QDate d = ADate.isValid() ? ADate : Config65()->PeriodBegin();
  if (d < kLimit2018)
    return Currency(1000000);
  if (d < kLimit2020)
    return Currency(100000);
  return Currency(0);
}

// The order is fixed by what each step needs: the identifiers name the definitions and the forms,
// the A form must exist before its pages, and the M forms follow once the A form is complete.
// After a cancel the parts already written remain.
void TAnykxx65::BuildForms()
{
  SetFormIdents();
  // The destructor runs on each way out, including the early returns and an exception from
  // DistributeVatLine(), so definitions loaded here are not kept after the build.
  struct TFreeDefinitions
  {
    TAnykxx65 &E;
    ~TFreeDefinitions()
    {
      if (E.FOwnDefinitions)
        E.FDefinitions.reset();
    }
  } freeDefinitions{*this};
  // Without FOwnDefinitions nothing is loaded or freed here, and FDefinitions has to be set before
  // the build.
  if (FOwnDefinitions) {
    FDefinitions = std::make_unique<TanykDefinitions>();
    FDefinitions->LoadDefinitions(DefinitionsPath());
  }
  TAnykxx65Config *c = Config65();
  CreateAForm();
  if (IsCanceled())
    return;
  WriteMainPage();
  // A call through a member pointer still dispatches virtually, so a virtual step overridden for
  // one year runs in place of the common one.
  for (void (TAnykxx65::*step)() : {&TAnykxx65::FillPage0101, &TAnykxx65::FillPage0102, &TAnykxx65::FillPage0103,
                                    &TAnykxx65::FillPage0104, &TAnykxx65::FillPage0105, &TAnykxx65::WriteVTSZSalesSheet,
                                    &TAnykxx65::WriteVTSZPurchaseSheet}) {
    if (IsCanceled())
      return;
    (this->*step)();
  }
  if (IsCanceled())
    return;
  std::vector<TAnyk65MRow> rows;
  const auto ds = OpenPeriod(Sql(QStringLiteral("get_65M_Invoices2")), c->PeriodBegin(), c->PeriodEnd(),
                             {QStringLiteral("IN_CEG_ID"), QStringLiteral("IN_DATUM_TOL"), QStringLiteral("IN_DATUM_IG")});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TAnyk65MRow r;
    // Trimmed because the number serves as the grouping key in BuildMSheets(); stray spaces would
    // split a partner in two.
    r.PartnerAdoszam = ds->FieldByName(QStringLiteral("OUT_PARTNER_ADOSZAM")).AsString().trimmed();
    r.PartnerID = ds->FieldByName(QStringLiteral("OUT_PARTNER_ID")).AsInteger();
    r.PartnerNev = ds->FieldByName(QStringLiteral("OUT_PARTNER_NEV")).AsString();
    TInvoiceData &i = r.Invoice;
    i.FSZJelleg = int16_t(ds->FieldByName(QStringLiteral("OUT_FSZJELLEG")).AsInteger());
    i.SzamlaSzam = ds->FieldByName(QStringLiteral("OUT_SZAMLASZAM")).AsString();
    i.EredetiSzamla_Szama = ds->FieldByName(QStringLiteral("OUT_EREDETISZAMLA_SZAMA")).AsString();
    // A null or any value other than 1 counts as not late.
    i.Elkesettszamla = ds->FieldByName(QStringLiteral("ELKESETTSZAMLA")).AsInteger() == 1;
    i.Kelte = dateOf(ds->FieldByName(QStringLiteral("OUT_KELTE")));
    i.EftDatum = dateOf(ds->FieldByName(QStringLiteral("OUT_EFTDATUM")));
    i.AfaDatum = dateOf(ds->FieldByName(QStringLiteral("OUT_AFADATUM")));
    i.Netto = ds->FieldByName(QStringLiteral("OUT_NETTO")).AsCurrency();
    i.Afa = ds->FieldByName(QStringLiteral("OUT_AFA")).AsCurrency();
    i.Eloleg_Netto = ds->FieldByName(QStringLiteral("OUT_ADOTTELOLEG_NETTO")).AsCurrency();
    i.Eloleg_Afa = ds->FieldByName(QStringLiteral("OUT_ADOTTELOLEG_AFA")).AsCurrency();
    rows.push_back(std::move(r));
  }
  BuildMSheets(rows);
}

void TAnykxx65::CreateAForm()
{
  TAnykxx65Config *c = Config65();
  // The letter A marks the summary form; FlushPartner() creates the partner forms with M.
  FAForm = Exporter()->CreateForm(FFormBaseIdent + u'A', FFormVersion, QString());
  FAForm->AddFormInformation(QStringLiteral("adozo.nev"), Firm.Name.left(80));
  FAForm->AddFormInformation(QStringLiteral("adozo.adoszam"), Firm.PlainTaxNumber());
  if (!Firm.Adoazon.isEmpty())
    FAForm->AddFormInformation(QStringLiteral("adozo.adoazonosito"), Firm.Adoazon);
  FAForm->AddFormInformation(QStringLiteral("idoszak.tol"), c->PeriodBegin());
  FAForm->AddFormInformation(QStringLiteral("idoszak.ig"), c->PeriodEnd());
}

void TAnykxx65::WriteMainPage()
{
  TAnykxx65Config *c = Config65();
  TanykPage *p = FAForm->CreatePage(FAForm->FormIdent());
  p->AddField(23953, Firm.PlainTaxNumber());
  if (!Firm.Adoazon.isEmpty())
    p->AddField(23954, Firm.Adoazon);
  p->AddField(23963, Firm.Name.left(80));
  p->AddField(23986, Firm.ContactName);
  p->AddField(23987, Firm.ContactPhone);
  p->AddField(23335, c->PeriodBegin());
  p->AddField(23336, c->PeriodEnd());
  p->AddField(23338, c->BevallasJellegChar());
  p->AddField(23339, c->PeriodChar());
  // The identifier begins with the two-digit year. One starting with "20" gets the field, one
  // starting with "21" no longer does.
  if (FAForm->FormIdent().left(2).toInt() < 21)
    p->AddBoolean(28114, c->Art31B());
  p->AddField(24007, Firm.Address.Helyseg);
  p->AddField(24008, TodayDate());
}

void TAnykxx65::FillPage0101() { FillPageFromVatLines(QStringLiteral("01-01"), Range(1, 35)); }
void TAnykxx65::FillPage0102() { FillPageFromVatLines(QStringLiteral("01-02"), Range(37, 71)); }
void TAnykxx65::FillPage0103() { FillPageFromVatLines(QStringLiteral("01-03"), Range(72, 96)); }
void TAnykxx65::FillPage0104() { FillPageFromVatLines(QStringLiteral("01-04"), Range(97, 98)); }

// The 2024 form has four more lines on this page, outside the common range of 1 to 35.
void TAnyk2465::FillPage0101()
{
  std::vector<int> lines = Range(1, 35);
  for (const int l : {110, 112, 113, 114})
    lines.push_back(l);
  FillPageFromVatLines(QStringLiteral("01-01"), lines);
}
void TAnyk2465::FillPage0102()
{
  std::vector<int> lines = Range(37, 71);
  lines.push_back(111);
  FillPageFromVatLines(QStringLiteral("01-02"), lines);
}

// Adds up the VAT lines of one page. Each row goes to its own fields on the page and, with the
// same figures, to the summary through DistributeVatLine().
void TAnykxx65::FillPageFromVatLines(const QString &APageIdent, const std::vector<int> &ALines)
{
  QStringList codes;
  // Line numbers are stored as three-digit text, so 7 becomes '007'. The list is put into the SQL
  // as text, which works because it is built from integers alone.
  for (const int l : ALines)
    codes << u'\'' + QString::number(l).rightJustified(3, u'0') + u'\'';
  QString sql = Sql(QStringLiteral("get_65_Afasorok"));
  sql.replace(QStringLiteral("%AFASOROK%"), codes.join(u','));
  TAnykxx65Config *c = Config65();
  const auto ds = OpenPeriod(sql, c->PeriodBegin(), c->PeriodEnd());
  TanykPage *page = nullptr;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    if (IsCanceled())
      return;
    // Created with the first row, so a period without such lines gets no page from here.
    if (!page)
      page = FAForm->CreatePage(APageIdent);
    const int line = ds->FieldByName(QStringLiteral("AFABONT_AZONOSITO")).AsString().trimmed().toInt();
    int baseField = 0, vatField = 0;
    // Column 2 is the base and column 3 the VAT. A line without a base field in this form is
    // skipped for the summary too, while a missing VAT field just leaves that column out.
    if (!FDefinitions->GetKey(FAForm->FormIdent(), APageIdent, line, 2, baseField))
      continue;
    const bool hasVat = FDefinitions->GetKey(FAForm->FormIdent(), APageIdent, line, 3, vatField);
    // Each row is converted to thousands before it is added. Page and summary then use the same
    // integers and cannot drift apart through rounding.
    const int base = thousands(ds->FieldByName(QStringLiteral("ALAP")).AsCurrency());
    const int vat = thousands(ds->FieldByName(QStringLiteral("AFA")).AsCurrency());
    const zef::TzefField &rate = ds->FieldByName(QStringLiteral("AFAKULCS_ID"));
    const zef::TzefField &kulcs = ds->FieldByName(QStringLiteral("KULCS"));
    const Currency percent = kulcs.IsNull() ? Currency() : kulcs.AsCurrency();
    page->IncFieldValue(baseField, base, true);
    if (hasVat)
      page->IncFieldValue(vatField, vat, true);
    DistributeVatLine(baseField,
                      DistributionRate(rate.IsNull() ? 0 : rate.AsInteger(), kulcs.IsNull() ? nullptr : &percent,
                                       ds->FieldByName(QStringLiteral("ORSZAG_ID")).AsInteger()),
                      base, vat);
  }
}

// ---------------------------------------------------------------- reverse-charge products

std::vector<TAnykxx65::TVTSZRow> TAnykxx65::ReadVTSZ(const QString &AQuery, bool AWithVat)
{
  // Reads the product lines of the period for the totals and for the sheets. The VAT columns are
  // read just with AWithVat, so queries without them can be used; r.Afa then keeps its default.
  // After a cancel the rows read up to then are returned.
  TAnykxx65Config *c = Config65();
  const auto ds = OpenPeriod(Sql(AQuery), c->PeriodBegin(), c->PeriodEnd());
  std::vector<TVTSZRow> rows;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    if (IsCanceled())
      break;
    TVTSZRow r;
    r.Adoszam = ds->FieldByName(QStringLiteral("PARTNER_ADOSZAM")).AsString().trimmed();
    r.Telj = dateOf(ds->FieldByName(QStringLiteral("TELJDATUM")));
    r.Vtsz = ds->FieldByName(QStringLiteral("VTSZ")).AsString();
    // Rounded half up to whole kilograms first; Trunc() then just turns the result into an
    // integer.
    r.Suly = KerekitCurrency(0, kmHalfUp, ds->FieldByName(QStringLiteral("SULYKG")).AsCurrency()).Trunc();
    r.Alap = ds->FieldByName(QStringLiteral("ALAP")).AsCurrency();
    if (AWithVat) {
      // The event group's VAT shared over its product lines by their base.
      const Currency groupVat = ds->FieldByName(QStringLiteral("CSOPORT_AFA")).AsCurrency();
      const Currency groupBase = ds->FieldByName(QStringLiteral("CSOPORT_ALAP")).AsCurrency();
      // With a group VAT of 270 on a base of 1,000, a line of 400 gets 270 * 400 / 1,000 = 108. A
      // zero group base gives 0 and avoids the division.
      r.Afa = groupBase == Currency() ? Currency() : groupVat * r.Alap / groupBase;
    }
    rows.push_back(r);
  }
  return rows;
}

void TAnykxx65::FillPage0105()
{
  const QString pageIdent = QStringLiteral("01-05");
  TanykPage *page = nullptr;
  // Zero amounts and columns missing from the definitions are skipped before the page is created,
  // so there is no page without a value.
  const auto put = [&](int ALine, int AColumn, int AValue) {
    if (AValue == 0)
      return;
    int field = 0;
    if (!FDefinitions->GetKey(FAForm->FormIdent(), pageIdent, ALine, AColumn, field))
      return;
    if (!page)
      page = FAForm->CreatePage(pageIdent);
    page->IncFieldValue(field, AValue, false);
  };
  struct TSums
  {
    int Base = 0, Vat = 0;
  };
  const auto sum = [this](const std::vector<TVTSZRow> &ARows, TSums &AOther, TSums &ASteel) {
    for (const TVTSZRow &r : ARows) {
      QString digits;
      for (const QChar ch : r.Vtsz)
        if (ch.isDigit())
          digits += ch;
      // Products outside the accepted list count in neither total, the same rule by which
      // WriteVTSZSheet() drops them.
      if (!IsAcceptedVTSZ(r.Vtsz))
        continue;
      // Codes beginning with 72 or 73 are steel. Of the accepted list, the grains and seeds go to
      // the other total.
      TSums &s = digits.startsWith(QLatin1String("72")) || digits.startsWith(QLatin1String("73")) ? ASteel : AOther;
      s.Base += thousands(r.Alap);
      s.Vat += thousands(r.Afa);
    }
  };
  TSums other, steel;
  sum(ReadVTSZ(QStringLiteral("get_65_VTSZ_ERT"), false), other, steel);
  put(100, 2, other.Base);
  put(100, 4, steel.Base);
  for (const TSums &s : {other, steel})
    if (s.Base != 0 || s.Vat != 0)
      DistributeVatLine(25714, -1, s.Base, s.Vat);
  if (IsCanceled())
    return;
  TSums bOther, bSteel;
  sum(ReadVTSZ(QStringLiteral("get_65_VTSZ_BESZ_101"), true), bOther, bSteel);
  put(101, 2, bOther.Base);
  put(101, 3, bOther.Vat);
  put(101, 4, bSteel.Base);
  put(101, 5, bSteel.Vat);
  if (bOther.Base != 0 || bOther.Vat != 0)
    DistributeVatLine(25716, -1, bOther.Base, bOther.Vat);
  if (bSteel.Base != 0 || bSteel.Vat != 0)
    DistributeVatLine(28035, -1, bSteel.Base, bSteel.Vat);
}

// Lists the accepted products one per row, six fields each, starting at AFirstField. The first
// field also tells GetVTSZLastRow() which of the two sheets is being filled.
void TAnykxx65::WriteVTSZSheet(const QString &AQuery, const QString &ASheet, int AFirstField)
{
  const std::vector<TVTSZRow> rows = ReadVTSZ(AQuery, false);
  TanykPage *page = nullptr;
  int f = AFirstField;
  for (const TVTSZRow &r : rows) {
    if (IsCanceled())
      return;
    QString prefix, name;
    if (!FindAcceptedVTSZ(r.Vtsz, prefix, name))
      continue;
    if (!page)
      page = FAForm->GetPage(ASheet, 1, true);
    page->AddField(f, r.Adoszam);
    page->AddField(f + 1, r.Telj);
    page->AddField(f + 2, prefix);
    page->AddField(f + 3, name);
    page->AddInteger(f + 4, r.Suly);
    page->AddField(f + 5, thousandsValue(r.Alap));
    NextVTSZRow(f);
    // After row 36 the numbering starts again at the first field of a new page.
    if (f > GetVTSZLastRow(AFirstField)) {
      page = FAForm->CreatePage(ASheet);
      f = AFirstField;
    }
  }
}

// Uses the same query as the sales totals of FillPage0105(), so list and total rest on the same
// rows.
void TAnykxx65::WriteVTSZSalesSheet() { WriteVTSZSheet(QStringLiteral("get_65_VTSZ_ERT"), QStringLiteral("07"), 25724); }
void TAnykxx65::WriteVTSZPurchaseSheet() { WriteVTSZSheet(QStringLiteral("get_65_VTSZ_BESZ"), QStringLiteral("08"), 25995); }

// ---------------------------------------------------------------- the partners' M forms

void TAnykxx65::BuildMSheets(const std::vector<TAnyk65MRow> &ARows)
{
  // Collects the rows of one partner and flushes them when the key changes. Only neighbouring rows
  // are compared, so the query has to return each partner's rows together; otherwise a partner
  // would get several M forms, each judged on part of its invoices.
  std::vector<TInvoiceData> list;
  QString currentKey, currentTax, currentName;
  bool any = false;
  for (const TAnyk65MRow &r : ARows) {
    if (IsCanceled())
      return; // the current partner is not flushed
    // A partner without a tax number is a partner of its own (never merged with others).
    const QString key = r.PartnerAdoszam.isEmpty() ? QStringLiteral("#%1").arg(r.PartnerID) : r.PartnerAdoszam;
    if (!any || key != currentKey) {
      if (any)
        FlushPartner(currentTax, currentName, list);
      any = true;
      currentKey = key;
      currentTax = r.PartnerAdoszam;
      currentName = r.PartnerNev;
      list.clear();
    }
    list.push_back(r.Invoice);
  }
  // The last partner has no key change after it and is flushed here.
  if (any)
    FlushPartner(currentTax, currentName, list);
}

// Sorts one partner's invoices into the lists of FAnykData: FSZJelleg 1 goes to the 01 lists and 2
// to the 02 lists, with the K lists taking invoices linked to another one. Invoices below the
// limit are left out or, for FSZJelleg 2, may be added to a single sum.
void TAnykxx65::ClassifyPartnerInvoices(std::vector<TInvoiceData> &AList)
{
  // The lists are shared between partners, so the previous partner's data must be dropped first.
  FAnykData.Clear();
  TAnykxx65Config *c = Config65();
  const QDate begin = c->PeriodBegin(), end = c->PeriodEnd();
  const bool art31 = c->Art31B();
  // Dropped invoices are marked and not erased, since erasing would shift the indexes and
  // invalidate the pointers that find() returns.
  std::vector<bool> removed(AList.size(), false);
  const auto find = [&](const std::function<bool(const TInvoiceData &)> &AWhere) -> const TInvoiceData * {
    for (size_t j = 0; j < AList.size(); ++j)
      if (!removed[j] && AWhere(AList[j]))
        return &AList[j];
    return nullptr;
  };
  for (size_t i = 0; i < AList.size(); ++i) {
    if (IsCanceled())
      return;
    const TInvoiceData &inv = AList[i];
    TAnykInvoiceType type = TAnykInvoiceType::itNone;
    const TInvoiceData *related = nullptr;
    // An invoice naming a different original is a correction. If the original is not among this
    // partner's rows, it is treated as a plain invoice.
    if (!inv.EredetiSzamla_Szama.isEmpty() && inv.EredetiSzamla_Szama != inv.SzamlaSzam) {
      related = find([&](const TInvoiceData &d) { return d.SzamlaSzam == inv.EredetiSzamla_Szama; });
      if (related) {
        // A VAT date inside the period gives "KT", any other "K". For periods starting in 2021 or
        // later the second kind is dropped, and invoices handled after it no longer find it.
        const bool own = inPeriod(inv.AfaDatum, begin, end);
        type = own ? TAnykInvoiceType::itCorrention : TAnykInvoiceType::itCorrentionOther;
        if (!own && begin >= QDate(2021, 1, 1)) {
          removed[i] = true;
          continue;
        }
      }
    } else {
      // The other direction: if invoice 2 names invoice 1 as its original, invoice 1 is marked "E"
      // here.
      related = find([&](const TInvoiceData &d) { return d.EredetiSzamla_Szama == inv.SzamlaSzam; });
      if (related)
        type = TAnykInvoiceType::itOriginal;
    }
    const Currency limit = GetErtekHatar(inv.AfaDatum);
    // A linked pair is listed when either side reaches the limit. At 100,000, a correction with
    // 20,000 VAT is listed if its original has 150,000.
    const bool over = art31 || inv.Afa >= limit || (related && related->Afa >= limit);
    const bool underPurchase = !related && !art31 && inv.FSZJelleg == 2 && inv.Afa < limit;
    if (underPurchase) {
      // Unlinked small invoices of FSZJelleg 2 are not listed one by one; their VAT is summed for
      // field 28746 on the partner's main page.
      FAnykData.FData06Line += inv.Afa;
      continue;
    }
    if (!over)
      continue;
    TAnyk65Data d;
    d.InvoiceType = type;
    d.InvoiceNumber = inv.SzamlaSzam;
    d.HasInvoiceNumberOther = !inv.EredetiSzamla_Szama.isEmpty();
    d.InvoiceNumberOther = inv.EredetiSzamla_Szama;
    d.InvoiceCreationDate = inv.Kelte;
    d.InvoiceTeljDate = inv.EftDatum;
    d.InvoiceVatBase = inv.Netto;
    d.InvoiceVat = inv.Afa;
    d.InvoiceAdvanceVatBase = inv.Eloleg_Netto;
    d.InvoiceAdvanceVat = inv.Eloleg_Afa;
    if (inv.FSZJelleg == 1)
      (related ? FAnykData.FData01K : FAnykData.FData01).push_back(d);
    else if (inv.FSZJelleg == 2) {
      (related ? FAnykData.FData02K : FAnykData.FData02).push_back(d);
      // A corrected original of this group is also listed as a plain invoice if its completion
      // date is in the period or, when it is marked late, its VAT date is. The copy loses its
      // type, as it goes to the sheet without a type column.
      if (related && type == TAnykInvoiceType::itOriginal &&
          (inPeriod(inv.EftDatum, begin, end) || (inv.Elkesettszamla && inPeriod(inv.AfaDatum, begin, end)))) {
        TAnyk65Data plain = d;
        plain.InvoiceType = TAnykInvoiceType::itNone;
        FAnykData.FData02.push_back(plain);
      }
    }
  }
}

namespace {

// Joins entries with the same number, type and related number into the first of them, so an
// invoice returned in several rows takes one line on the sheet.
void mergeDuplicates(std::vector<TAnyk65Data> &AList)
{
  for (size_t i = 0; i < AList.size(); ++i)
    for (size_t j = i + 1; j < AList.size();)
      if (AList[j].InvoiceNumber == AList[i].InvoiceNumber && AList[j].InvoiceType == AList[i].InvoiceType &&
          AList[j].HasInvoiceNumberOther == AList[i].HasInvoiceNumberOther &&
          AList[j].InvoiceNumberOther == AList[i].InvoiceNumberOther) {
        AList[i].AddVat(AList[j]);
        // j stays where it is after an erase, because the next entry has moved into its place.
        AList.erase(AList.begin() + long(j));
      } else
        ++j;
}

} // namespace

// Decides whether the partner gets an M form and writes it. The classification has to run first,
// since the decision and the sheets use the lists it leaves in FAnykData.
void TAnykxx65::FlushPartner(const QString &AAdoszam, const QString &ANev, std::vector<TInvoiceData> &AList)
{
  if (AList.empty())
    return;
  ClassifyPartnerInvoices(AList);
  TAnykxx65Config *c = Config65();
  TAnykDataCollection &d = FAnykData;
  const bool early = c->PeriodBegin() < kLimit2018;
  const Currency limit = GetErtekHatar(c->PeriodBegin());
  if (!c->Art31B()) {
    // Later periods look at the 02 lists alone, as the 01 sheets are written just for early ones.
    const bool nothing = early ? d.FData01.empty() && d.FData01K.empty() && d.FData02.empty() && d.FData02K.empty()
                               : d.FData02.empty() && d.FData02K.empty();
    // In an early period a sum of small invoices above the limit is enough for a form even when no
    // single invoice is listed.
    if (nothing && (!early || !(d.FData06Line > limit)))
      return;
  }
  // Checked after the test above, so the message appears just for partners that would have been
  // reported. The partner gets no form and the build goes on with the next one.
  if (AAdoszam.isEmpty()) {
    FBuildErrors << QStringLiteral("A(z) \"%1\" partnernek nincs adószáma, ezért nem szerepelhet a bevallás "
                                   "M lapján! Kérem pótolja az adószámát!")
                        .arg(ANev);
    return;
  }
  // Has to come before the sheets, which write one row, or two with a negative advance, for each
  // entry.
  for (std::vector<TAnyk65Data> *l : {&d.FData01, &d.FData01K, &d.FData02, &d.FData02K})
    mergeDuplicates(*l);
  FMForm = Exporter()->CreateForm(FFormBaseIdent + u'M', FFormVersion, QString());
  FMForm->SetSortText(ANev.toUpper());
  FMForm->AddFormInformation(QStringLiteral("adozo.nev"), Firm.Name.left(80));
  FMForm->AddFormInformation(QStringLiteral("adozo.adoszam"), Firm.PlainTaxNumber());
  if (!Firm.Adoazon.isEmpty())
    FMForm->AddFormInformation(QStringLiteral("adozo.adoazonosito"), Firm.Adoazon);
  FMForm->AddFormInformation(QStringLiteral("albizonylatazonositas.megnevezes"), ANev.left(80));
  // The first 8 characters identify the partner, here and in field 26416.
  FMForm->AddFormInformation(QStringLiteral("albizonylatazonositas.azonosito"), AAdoszam.left(8));
  FMForm->AddFormInformation(QStringLiteral("idoszak.tol"), c->PeriodBegin());
  FMForm->AddFormInformation(QStringLiteral("idoszak.ig"), c->PeriodEnd());
  TanykPage *main = FMForm->CreatePage(FMForm->FormIdent());
  main->AddField(26363, Firm.PlainTaxNumber());
  if (!Firm.Adoazon.isEmpty())
    main->AddField(26364, Firm.Adoazon);
  main->AddField(26370, Firm.Name.left(80));
  main->AddField(26416, AAdoszam.left(8));
  main->AddField(26418, ANev.left(80));
  main->AddField(26395, c->PeriodBegin());
  main->AddField(26396, c->PeriodEnd());
  if (early) {
    if (!d.FData01.empty())
      WriteMSheet(QStringLiteral("01"), d.FData01);
    if (!d.FData01K.empty())
      WriteMSheet(QStringLiteral("01-K"), d.FData01K);
  }
  if (!d.FData02.empty())
    WriteMSheet(QStringLiteral("02"), d.FData02);
  if (!d.FData02K.empty())
    WriteMSheet(QStringLiteral("02-K"), d.FData02K);
  // Written above the limit, or below it when the partner has 02 rows anyway and the sum is not
  // zero.
  if (early && (d.FData06Line > limit || (!d.FData02.empty() && d.FData06Line != Currency())))
    main->AddField(28746, thousandsValue(d.FData06Line));
}

// Writes one kind of partner sheet, with a new page after each 36 rows. An unknown sheet code
// writes nothing.
void TAnykxx65::WriteMSheet(const QString &ASheet, const std::vector<TAnyk65Data> &AData)
{
  struct TSheet
  {
    const char *Code;
    // First is the first field of row 1, Bound the highest number at which a row may start, and
    // Vat the first field of the VAT column, which is numbered apart from the rows.
    int First, Bound, Vat;
  };
  // On sheet 02 row 36 starts at 27042 + 35 * 6 = 27252 and ends at 27257, and the VAT column
  // follows from 27258.
  static const TSheet sheets[] = {
      {"01", 27648, 27862, 27864}, {"02", 27042, 27252, 27258}, {"01-K", 28211, 28421, 28427}, {"02-K", 28480, 28690, 28696}};
  const TSheet *s = nullptr;
  for (const TSheet &x : sheets)
    if (ASheet == QLatin1String(x.Code))
      s = &x;
  if (!s)
    return;
  const bool korr = ASheet.endsWith(QLatin1String("-K"));
  // The marker column exists on sheet 02 alone and from 2021 on.
  const bool third = ASheet == QLatin1String("02") && Config()->Year() > 2020;
  TanykPage *page = nullptr;
  int f = 0, v = 0, t = 0;
  const auto nextRow = [&] {
    // Called before a row is written and not after it, so a page is opened only when there is
    // something to put on it.
    if (!page || f > s->Bound) {
      page = FMForm->CreatePage(ASheet);
      f = s->First;
      v = s->Vat;
      t = 29149;
    }
  };
  const auto advance = [&] {
    // The three numbers must move together, since they describe one row. Row 2 of sheet 02 has
    // 27048 for the invoice number, 27259 for the VAT and 29150 for the marker.
    f += 6;
    v += 1;
    t += 1;
  };
  for (const TAnyk65Data &d : AData) {
    if (IsCanceled())
      return;
    nextRow();
    page->AddField(f, d.InvoiceNumber);
    // The plain sheets leave these three field numbers unused, so the columns after them have the
    // same offset on both kinds.
    if (korr) {
      page->AddField(f + 1, invoiceTypeText(d.InvoiceType));
      if (d.HasInvoiceNumberOther)
        page->AddField(f + 2, d.InvoiceNumberOther);
      page->AddField(f + 3, d.InvoiceCreationDate);
    }
    page->AddField(f + 4, d.InvoiceTeljDate);
    page->AddField(f + 5, thousandsValue(d.InvoiceVatBase));
    page->AddField(v, thousandsValue(d.InvoiceVat));
    // A negative advance splits the invoice into two rows: the remainder marked "KÜL", then the
    // full amount marked "V". With a base of 600,000 and an advance of -400,000 the rows stand for
    // 600,000 and 1,000,000.
    if (third && d.InvoiceAdvanceVatBase < Currency()) {
      page->AddField(t, QStringLiteral("KÜL"));
      advance();
      // The second row may fall on a new page, so the bound is checked again.
      nextRow();
      const auto abs = [](Currency A) { return A < Currency() ? -A : A; };
      page->AddField(f, d.InvoiceNumber);
      page->AddField(f + 4, d.InvoiceTeljDate);
      page->AddField(f + 5, thousandsValue(abs(d.InvoiceAdvanceVatBase) + d.InvoiceVatBase));
      page->AddField(v, thousandsValue(abs(d.InvoiceAdvanceVat) + d.InvoiceVat));
      page->AddField(t, QStringLiteral("V"));
    }
    advance();
  }
}
