/*
 * Turns an import XML of finished ledger documents into posting items on four levels: entry, entry
 * group, economic-event group and debit/credit line. The load loop checks each document for its
 * required data, logs and skips one that lacks some, and builds the others inside
 * FeladasBizonylatFutas. Each level asks the base class for a new item, fills it from its own XML
 * node and reads back what the level above stored, such as dates, currencies and rates, so the
 * levels have to be filled from the top down. The version and firm checks compare members that
 * LoadCegInfo stores, so it has to run before them.
 */
#include "xmlfeladas.h"

#include "kulsofeladas.h"

#include "posting/feladasutils.h"
#include "posting/memdata.h"

#include "common/firmconfig.h"
#include "registers/money/dm_penznemcache.h"
#include "registers/money/kerekit.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

using zef::Currency;
using zef::Variant;

namespace {
// An invalid QDate becomes Null, so it is stored as "no date" and not as some day.
Variant DateOf(const QDate &D) { return D.isValid() ? Variant(zef::TDateTime::FromQDate(D)) : Variant::Null(); }
// Whatever is not numeric gives the default, which lets callers read optional fields without a
// test of their own.
int Num(const Variant &A, int ADefault) { return A.IsNumeric() ? A.AsInteger() : ADefault; }
// A Boolean of the file: "true"/"false" in any case, or a number (0 false).
std::optional<bool> XMLBool(const QString &AText)
{
  const QString t = AText.trimmed();
  bool b = false;
  // Text that is not a Boolean word is tried as a number, where each value but 0 counts as true:
  // "2" gives true. "abc" fails both tests and gives nullopt, which leaves the decision to the
  // caller.
  if (TXMLDataUtils::TryStrToBool(t, b))
    return b;
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (ok)
    return d != 0;
  return std::nullopt;
}
// The strict reading: text that is there but is no Boolean raises with the field's path in the
// message. The lenient flags further down use XMLBool directly and take such text as false.
bool XMLBoolOrRaise(const QString &AText, const QString &APath)
{
  const std::optional<bool> b = XMLBool(AText);
  if (!b)
    ZEF_RAISE(EFeladasException, QStringLiteral("\"%1\" mezőben nem logikai érték: \"%2\"").arg(APath, AText.trimmed()));
  return *b;
}
} // namespace

TXMLFeladas::TXMLFeladas(zef::TzefDatabaseController *AController) : TCustomXMLFeladas(AController)
{
  FeladasType = TFokonyviFeladasType::ffXML;
}

QString TXMLFeladas::VersionError() const
{
  // The match is exact text, so "1.0" is refused where "1.0.0" is expected. An empty version fails
  // too.
  if (XMLVersion.isEmpty() || XMLVersion != SupportedVersion())
    return QStringLiteral("Az XML állományban lévő verziószám [ %1 ] nem egyezik meg a program által kezelt verzióval: [ %2 ]")
        .arg(XMLVersion, SupportedVersion());
  return QString();
}

QString TXMLFeladas::CegError(const QString &ACegAdoszam, const QString &ACegNev) const
{
  // Tax number and name must both match. An empty value in the file fails even when the firm's own
  // value is empty, so a file that names no firm is refused. Trimming is done here for the firm's
  // side; the file's values are compared as LoadCegInfo stored them.
  const bool ok = !XMLAdoszam.isEmpty() && XMLAdoszam.toUpper() == ACegAdoszam.trimmed().toUpper() &&
                  !XMLCegnev.isEmpty() && XMLCegnev.toUpper() == ACegNev.trimmed().toUpper();
  if (ok)
    return QString();
  return QStringLiteral("Az XML állományban lévő cég [ %1 ] nem egyezik meg a bizonylatokat befogadó céggel: [ %2 ]")
      .arg(XMLAdoszam + QStringLiteral(" - ") + XMLCegnev, ACegAdoszam + QStringLiteral(" - ") + ACegNev);
}

TXMLFeladas::TCegInfo TXMLFeladas::LoadCegInfo(const TFeladasXMLDocument &ADoc)
{
  const TFeladasXMLNode root = ADoc.Root();
  XMLVersion = root.TextOf(QStringLiteral("import_bizonylatok/exportxml_verzio"));
  XMLAdoszam = root.TextOf(QStringLiteral("import_bizonylatok/ceg/adoszam"));
  XMLCegnev = root.TextOf(QStringLiteral("import_bizonylatok/ceg/megnevezes"));
  TCegInfo c;
  c.Megnevezes = XMLCegnev;
  c.Adoszam = XMLAdoszam;
  // The EU tax number is optional: a missing element gives an empty string.
  c.EUAdoszam = root.SelectSingleNodeText(QStringLiteral("import_bizonylatok/ceg/kozadoszam")).value_or(QString()).toUpper();
  // Each address part carries the separator that follows it, so a missing part drops its separator
  // as well. 1111, Budapest, Fő, utca and 5 give "1111 Budapest, Fő utca 5 " before the trim.
  const std::pair<const char *, const char *> parts[] = {{"iranyitoszam", " "}, {"telepules", ", "},
                                                         {"kozterulet_neve", " "}, {"kozterulet_jellege", " "},
                                                         {"hazszam", " "}, {"epulet", " "}, {"lepcsohaz", " "},
                                                         {"szint", " "}, {"ajto", ""}};
  QString cim;
  for (const auto &[name, sep] : parts)
    if (const std::optional<QString> t =
            root.SelectSingleNodeText(QStringLiteral("import_bizonylatok/ceg/cim/") + QString::fromLatin1(name)))
      cim += *t + QString::fromLatin1(sep);
  // An address that ends at the town reads "1111 Budapest, " here: the trim takes the space and
  // the chop takes the comma left hanging.
  c.Cim = cim.trimmed();
  if (c.Cim.endsWith(u','))
    c.Cim.chop(1);
  return c;
}

bool TXMLFeladas::CheckRequiredDataInXML(const TFeladasXMLNode &ANode, QString &ANumber, QString &ADate,
                                         QString &AMissing)
{
  // Each pair is the path of a required text and its Hungarian caption. When one is missing, the
  // loader writes AMissing to the log and goes on to the next document.
  return CheckRequiredTexts(ANode, {{"fejlec/bizonylatszam", "Bizonylatszám"}, {"fejlec/bizonylat_kelte", "Kelte"}},
                            ANumber, ADate, AMissing);
}

int TXMLFeladas::GetAFATipus(const TFeladasXMLNode &ANode)
{
  bool ok = false;
  // toInt fails on an empty or non-integer text, and 1 then stands in. The result later decides
  // the PENZFORGALMI flag, where types 1 and 5 qualify.
  const int v = ANode.TextOf(QStringLiteral("fejlec/afatipus")).toInt(&ok);
  return ok ? v : 1;
}

int TXMLFeladas::GetFSZJelleg(const TFeladasXMLNode &ANode)
{
  bool ok = false;
  // Falls back to 1 in the same way as the VAT type. Nature 2 is the one for which the partner's
  // own cash-accounting flag counts.
  const int v = ANode.TextOf(QStringLiteral("fejlec/fszjelleg")).toInt(&ok);
  return ok ? v : 1;
}

Variant TXMLFeladas::GetAFABontasID(const QString &AText, const QDate &ADatum)
{
  zef::TzefDataSetPtr ds = NamedResult(QStringLiteral("AFAKulcs\\GetAfabontasID"),
                                       {QStringLiteral("AZONOSITO"), QStringLiteral("DATUM")},
                                       {Variant(AText.trimmed()), DateOf(ADatum)});
  // No match gives Null and no error, so the line is then stored without a VAT breakdown. With
  // several matches the first row decides.
  if (ds->IsEmpty())
    return Variant::Null();
  ds->First();
  return ds->FieldByName(QStringLiteral("AFABONTAS_ID")).Value();
}

TKonyvelesTetelCsoportItem &TXMLFeladas::ProcessKonyvelesTetelCsoportItem(TKonyvelesItem &AItem,
                                                                           const TFeladasXMLNode &ANode, int AFszJelleg,
                                                                           int AAfaTipus, const Variant &AFizmodID)
{
  // The header values go in before any event group is built, because the groups and lines read
  // SZ_KELTE, EFTDATUM and the currency keys back from this item.
  TKonyvelesTetelCsoportItem &cs = TCustomFokonyviFeladas::ProcessKonyvelesTetelCsoportItem(AItem);
  auto date = [&](const char *APath) -> std::optional<Variant> {
    // Keeps two cases apart: an absent element returns nullopt and the field is not touched, while
    // an element whose text yields no valid date stores Null.
    const std::optional<QString> t = ANode.SelectSingleNodeText(QString::fromLatin1(APath));
    if (!t)
      return std::nullopt;
    return DateOf(XMLDate(*t));
  };
  const std::pair<const char *, const char16_t *> dates[] = {{"fejlec/teljesitesdatum", u"EFTDATUM"},
                                                             {"fejlec/afadatum", u"AFADATUM"},
                                                             {"fejlec/szvtv_teljido_1", u"SZVT_TELJIDO1"},
                                                             {"fejlec/szvtv_teljido_2", u"SZVT_TELJIDO2"}};
  for (const auto &[path, field] : dates)
    if (const std::optional<Variant> d = date(path))
      cs.Set(field, *d);
  // Set when the element exists. Text that is no Boolean raises, which ends the build of this
  // document.
  if (const std::optional<QString> t = ANode.SelectSingleNodeText(QStringLiteral("fejlec/elkesettszamla")))
    cs.Set(u"ELKESETTSZAMLA", Variant(int16_t(XMLBoolOrRaise(*t, QStringLiteral("fejlec/elkesettszamla")) ? 1 : 0)));
  cs.Set(u"FSZJELLEG", Variant(AFszJelleg));
  cs.Set(u"AFATIPUS", Variant(AAfaTipus));
  cs.Set(u"FIZETESIMOD_ID", AFizmodID);
  TPartnerDATA p;
  // The partner data must be read first: GetID turns it into a key, and its tax form and
  // cash-accounting flag feed the flags below.
  InitializationPartnerAdatok(ANode, true, p);
  cs.Set(u"PARTNER_ID", Variant(MemData_Partner().GetID(&AItem, p)));
  cs.Set(u"PBANKSZAMLA_ID", Variant::Null());
  const int adoforma = Num(p.FAdozasiforma_ID, 1);
  const bool partnerPenzforgalmi = Num(p.FPenzforgalmi, 0) != 0;
  auto flag = [&](const char *APath) {
    const std::optional<QString> t = ANode.SelectSingleNodeText(QString::fromLatin1(APath));
    return t && XMLBool(*t).value_or(false);
  };
  // Either source is enough: the partner's tax form (3 here, 2 for EVA_ADOZO) or the document's
  // own flag. A partner without a numeric form counts as form 1 and so sets neither.
  cs.Set(u"KATA_ADOZO", Variant(int16_t(adoforma == 3 || flag("fejlec/kata_adozo") ? 1 : 0)));
  cs.Set(u"EVA_ADOZO", Variant(int16_t(adoforma == 2 || flag("fejlec/eva_adozo") ? 1 : 0)));
  bool penzforgalmi = flag("fejlec/penzforgelszam");
  // A true flag in the document wins outright; a false, missing or unreadable one leaves the
  // choice to this rule. VAT type 1 with nature 2, the firm's flag off and the partner's on gives
  // 1. The same with nature 1 gives 0, and VAT type 3 gives 0 whatever the flags are.
  if (!penzforgalmi) {
    const Variant firm = TFirmConfig::Instance().CurrentFirmPENZFORGALMI;
    const bool firmFlag = firm.IsNumeric() && firm.AsInteger() != 0;
    penzforgalmi = (AAfaTipus == 1 || AAfaTipus == 5) && (firmFlag || (AFszJelleg == 2 && partnerPenzforgalmi));
  }
  cs.Set(u"PENZFORGALMI", Variant(int16_t(penzforgalmi ? 1 : 0)));
  cs.Set(u"SZAMLASZAM", Variant(ANode.SelectSingleNodeText(QStringLiteral("fejlec/bizonylatszam")).value_or(QString())));
  if (const QString h = ANode.TextOf(QStringLiteral("fejlec/hivatkozasiszam")); !h.isEmpty())
    cs.Set(u"EREDETISZAMLA_SZAMA", Variant(ANode.SelectSingleNodeText(QStringLiteral("fejlec/hivatkozasiszam")).value_or(h)));
  // The lines look up their VAT rate by this issue date, while their VAT breakdown goes by
  // EFTDATUM.
  cs.Set(u"SZ_KELTE", DateOf(XMLDate(ANode.TextOf(QStringLiteral("fejlec/bizonylat_kelte")))));
  if (const std::optional<Variant> d = date("fejlec/fiz_hatarido"))
    cs.Set(u"SZ_FIZHAT", *d);
  // A business year without a currency key above 0 falls back to currency 1, the same default the
  // groups and lines use when they read the field back.
  cs.Set(u"BASEPENZNEM_ID", Variant(Uzletiev_PenznemID() > 0 ? Uzletiev_PenznemID() : 1));
  // Three outcomes: a known code is stored by its key, an unknown one lets the document through
  // with a warning that asks for manual correction, and a missing element means currency 1 without
  // a warning.
  if (const std::optional<QString> code = ANode.SelectSingleNodeText(QStringLiteral("fejlec/penznem"))) {
    if (!cs.UpdateWithText_KONYVELPENZNEM_ID(
            code->trimmed(), [](const QString &C) { return Tdm_PENZNEMCACHE::GetPenznemCache().GetPenznemID(C, false); }))
      AddWarning(QStringLiteral("Hiányzó pénznem adat: %1. Helyette %2 lett megadva a könyvelés pénznemének, kézi "
                                "módosítás szükséges!")
                     .arg(code->trimmed(), QStringLiteral("HUF")));
  } else
    cs.Set(u"KONYVELPENZNEM_ID", Variant(1));
  // A settled document is taken as paid in its booking currency, so this copy has to come after
  // KONYVELPENZNEM_ID is set.
  if (const std::optional<QString> t = ANode.SelectSingleNodeText(QStringLiteral("fejlec/kiegyenlites")))
    if (XMLBoolOrRaise(*t, QStringLiteral("fejlec/kiegyenlites")))
      cs.Set(u"KIEGYPENZNEM_ID", cs.Get(u"KONYVELPENZNEM_ID"));
  cs.Set(u"KONTIR", Variant::Null());
  cs.Set(u"BRUTTO", Variant::Null());
  return cs;
}

TKTetelGazdesemCsoportItem &TXMLFeladas::ProcessKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AItem,
                                                                           const TFeladasXMLNode &ANode)
{
  TKTetelGazdesemCsoportItem &g = TCustomFokonyviFeladas::ProcessKTetelGazdesemCsoportItem(AItem);
  const QString name = ANode.TextOf(QStringLiteral("megnevezes"));
  g.Set(u"CSOP_MEGNEVEZES", Variant(name.isEmpty() ? QStringLiteral("XML tétel feladás") : name));
  // One day serves all the rates looked up for this group; today stands in when TeljesitesDatum is
  // not valid.
  const zef::TDateTime day = zef::TDateTime::FromQDate(TeljesitesDatum.isValid() ? TeljesitesDatum : QDate::currentDate());
  const int base = Num(AItem.Get(u"BASEPENZNEM_ID"), 1), konyvel = Num(AItem.Get(u"KONYVELPENZNEM_ID"), 1);
  g.Set(u"ARFOLYAM_BASE", Variant(FeladasKellArfolyam(*this, base, day)));
  // The document's own rate; a foreign-currency document without one (or with 0) takes
  // the day's rate or fails: a rate of 1 would book its amounts as forints.
  const Currency own = TFeladasUtils::EncodeToFloat(ANode.TextOf(QStringLiteral("arfolyam")));
  // A negative rate counts as missing too. When booking and base currency are the same, the base
  // rate is copied, so the two rates cannot differ within a group.
  if (own > Currency())
    g.Set(u"ARFOLYAM_KONYVEL", Variant(own));
  else if (konyvel == base)
    g.Set(u"ARFOLYAM_KONYVEL", g.Get(u"ARFOLYAM_BASE"));
  else
    g.Set(u"ARFOLYAM_KONYVEL", Variant(FeladasKellArfolyam(*this, konyvel, day)));
  // Without a settlement currency the rate is a plain 1 and no rate is looked up.
  const Variant kiegy = AItem.Get(u"KIEGYPENZNEM_ID");
  g.Set(u"ARFOLYAM_KIEGY", kiegy.IsNumeric() ? Variant(FeladasKellArfolyam(*this, kiegy.AsInteger(), day)) : Variant(Currency(1)));
  // The lines come last because each one converts its amounts with the rates stored above.
  for (const TFeladasXMLNode &t : ANode.ChildElements(QStringLiteral("tetel")))
    ProcessKonyvelestetelItem(g, t);
  return g;
}

TKonyvelestetelItem &TXMLFeladas::ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem, const TFeladasXMLNode &ANode)
{
  TKonyvelestetelItem &t = TCustomFokonyviFeladas::ProcessKonyvelestetelItem(AItem);
  const TKonyvelesTetelCsoportItem &cs = AItem.TetelCsoport();
  if (const QString a = ANode.TextOf(QStringLiteral("t_fkvsz")); !a.isEmpty())
    t.Set(u"T_FKVSZ", Variant(a));
  if (const QString a = ANode.TextOf(QStringLiteral("k_fkvsz")); !a.isEmpty())
    t.Set(u"K_FKVSZ", Variant(a));
  const zef::TDateTime kelte = cs.Get(u"SZ_KELTE").IsNull() ? zef::TDateTime() : cs.Get(u"SZ_KELTE").AsDateTime();
  if (const std::optional<QString> k = ANode.SelectSingleNodeText(QStringLiteral("afakulcs")))
    t.Set(u"AFAKULCS_ID", GetAFAKulcsIDFromText(*k, ANode.SelectSingleNodeText(QStringLiteral("afa_subtype")).value_or(QString()),
                                                kelte, QString()));
  // The breakdown is looked up for the fulfilment date; a group without one uses today.
  if (const std::optional<QString> b = ANode.SelectSingleNodeText(QStringLiteral("afabontas")))
    t.Set(u"AFABONTAS_ID", GetAFABontasID(*b, cs.Get(u"EFTDATUM").IsNull() ? QDate::currentDate()
                                                                            : cs.Get(u"EFTDATUM").AsDateTime().ToQDate()));
  // Two decimals unless the group holds another number; a half goes up, so 10.005 becomes 10.01. A
  // line without "osszeg" is stored with 0 and not left Null.
  const int dec = Num(cs.Get(u"KEREKITES_KONYVEL"), 2);
  const Currency konyvel = ANode.Exists(QStringLiteral("osszeg"))
                               ? KerekitCurrency(dec, kmHalfUp, TFeladasUtils::EncodeToFloat(ANode.TextOf(QStringLiteral("osszeg"))))
                               : Currency();
  t.Set(u"OSSZEG_KONYVEL", Variant(konyvel));
  const int base = Num(cs.Get(u"BASEPENZNEM_ID"), 1), entry = Num(cs.Get(u"KONYVELPENZNEM_ID"), 1);
  const long double rk = AItem.Get(u"ARFOLYAM_KONYVEL").IsNull() ? 1.0L : AItem.Get(u"ARFOLYAM_KONYVEL").AsCurrency().ToLongDouble();
  // Used as a divisor, so a Null or zero rate becomes 1; dividing by zero would give no usable
  // amount.
  auto per = [](const Variant &R) {
    const long double r = R.IsNull() ? 1.0L : R.AsCurrency().ToLongDouble();
    return r == 0 ? 1.0L : r;
  };
  // Converts through the home currency: amount times booking rate, divided by the base rate. 100
  // at a rate of 400 with a base rate of 1 gives 40000. Equal currencies skip the arithmetic, so
  // the amount is carried over unchanged.
  t.Set(u"OSSZEG_BASE", base == entry ? Variant(konyvel)
                                      : Variant(Currency::FromDouble(konyvel.ToLongDouble() * rk / per(AItem.Get(u"ARFOLYAM_BASE")))));
  const Variant kiegy = cs.Get(u"KIEGYPENZNEM_ID");
  // When the settlement currency is the booking currency, no separate amount is stored.
  if (kiegy.IsNumeric() && kiegy.AsInteger() != entry)
    t.Set(u"OSSZEG_KIEGY", Variant(Currency::FromDouble(konyvel.ToLongDouble() * rk / per(AItem.Get(u"ARFOLYAM_KIEGY")))));
  if (ANode.Exists(QStringLiteral("suly")))
    t.Set(u"SULYKG", Variant(TFeladasUtils::EncodeToFloat(ANode.TextOf(QStringLiteral("suly")))));
  // Ties each type code of the file to the kind of collecting code and to the line field that
  // takes its key.
  const std::pair<const char *, std::pair<TGyujtokodType, const char16_t *>> kinds[] = {
      {"MNK", {TGyujtokodType::gtMunkaszam, u"GYKOD_MUNKASZAM_ID"}},
      {"KTS", {TGyujtokodType::gtKoltseghely, u"GYKOD_KOLTSEGHELY_ID"}},
      {"KVL", {TGyujtokodType::gtKoltsegviselo, u"GYKOD_KOLTSEGVISELO_ID"}}};
  for (const TFeladasXMLNode &g : ANode.ChildElements(QStringLiteral("gyujtokod"))) {
    const QString tipus = g.TextOf(QStringLiteral("tipus"));
    // A collecting code without a name has nothing to be looked up by, so it is passed over.
    if (!g.Exists(QStringLiteral("megnevezes")))
      continue;
    // Type codes match in any letter case and an unknown one is ignored. Each kind has one field,
    // so a later code of the same kind replaces the earlier.
    for (const auto &[code, kind] : kinds)
      if (tipus.compare(QString::fromLatin1(code), Qt::CaseInsensitive) == 0)
        t.Set(kind.second, Variant(MemData_Gyujtokod().GetID(t.Konyveles(), kind.first, g.TextOf(QStringLiteral("megnevezes")))));
  }
  return t;
}

void TXMLFeladas::LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo)
{
  TFeladasXMLDocument doc;
  LoadDocument(doc);
  LoadCashPaymentTexts();
  if (AShowInfo)
    AShowInfo(QStringLiteral("Feladás inicializálása..."));
  // The export date is the date of every rate of the posting.
  if (!TeljesitesDatum.isValid())
    LoadXMLdetailsInfo(doc);
  if (AShowInfo)
    AShowInfo(QStringLiteral("Feldolgozás alatt: BIZONYLATOK"));
  const std::vector<TFeladasXMLNode> docs = doc.Root().SelectNodes(QStringLiteral("//import_bizonylatok/bizonylat"));
  const int n = int(docs.size());
  for (int k = 1; k <= n; ++k) {
    const TFeladasXMLNode &b = docs[size_t(k - 1)];
    // Warnings belong to one document; without this, those of the previous one would still be
    // there.
    ClearWarnings();
    QString number, date, missing;
    // Tested before the TFeladasBizonylat exists, so a failing document leaves a log record and
    // nothing else. Without a number it is logged by its position, such as "<(3) ismeretlen>".
    if (!CheckRequiredDataInXML(b, number, date, missing)) {
      LogRecord(k, number.isEmpty() ? QStringLiteral("<(%1) ismeretlen>").arg(k) : number,
                QStringLiteral("Hiányzó adatok: ") + missing, TLogStatus::lsError);
      continue;
    }
    // Between documents a cancel just ends the loop. Between the event groups of one document it
    // raises instead, since the lambda cannot break out of this loop.
    if (WizardCancelled())
      break;
    TFeladasBizonylat bizonylat(*this, &MemData_Partner());
    // The result decides whether the loop goes on to the next document.
    const bool goOn = FeladasBizonylatFutas(*this, bizonylat, k, number, [&] {
      if (AShowInfo)
        AShowInfo(QStringLiteral("Feldolgozás alatt: ") + number);
      const QString fizText = b.TextOf(QStringLiteral("fejlec/fiz_mod"));
      const std::optional<QString> kp = b.SelectSingleNodeText(QStringLiteral("fejlec/keszpenzes"));
      const std::optional<bool> kpFlag = kp ? XMLBool(*kp) : std::nullopt;
      // A readable "keszpenzes" flag decides; a missing or unreadable one leaves it to the text of
      // the payment method.
      const bool cash = kpFlag ? *kpFlag : GetKeszpenzesFizetesiMod(fizText);
      // The entry has to exist first: both the payment method and the partner get their keys
      // through calls that take it.
      TKonyvelesItem &entry = TCustomXMLFeladas::ProcessKonyvelesItem(QStringLiteral("Feladás XML-ből (") + number + u')',
                                                                      number, cash, date);
      const Variant fizmod = fizText.isEmpty() ? Variant::Null() : Variant(MemData_FizMod().GetID(entry, fizText, cash));
      TKonyvelesTetelCsoportItem &cs = ProcessKonyvelesTetelCsoportItem(entry, b, GetFSZJelleg(b), GetAFATipus(b), fizmod);
      for (const TFeladasXMLNode &g : b.ChildElements(QStringLiteral("tetel_gazdesemcsoport"))) {
        if (WizardCancelled())
          ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("Feladást a felhasználó megszakította."));
        ProcessKTetelGazdesemCsoportItem(cs, g);
      }
    });
    if (!goOn)
      break;
  }
}
