/*
 * Holds the text side of a partner read from an outside document: values are cut to column size as
 * they are stored, tested for presence and turned into a readable summary. Create fills the record
 * through the setters and resets what an earlier database match left, which PartnerInfo later
 * shows together with the document's own data. Two separate functions build SQL:
 * PartnerNextKodSelect makes the expression that works out a new code, and WithPartnerKodRetry
 * wraps an insert so that it is tried again when its code was taken meanwhile.
 */
#include "partnerdata.h"

#include "feladassql.h"

#include "zef/common/ansicodepage.h"

using zef::Variant;

namespace {
// Null, an empty variant and an empty text all count as missing. A blank or a "0" counts as given.
bool Has(const Variant &V) { return !V.IsNull() && !V.IsEmpty() && !V.AsString().isEmpty(); }
QString Str(const Variant &V) { return V.IsNull() || V.IsEmpty() ? QString() : V.AsString(); }
const QChar NBSP(0x00A0);
QString NoBreak(QString AText) { return AText.replace(u' ', NBSP); }
} // namespace

QString PartnerEqualCaseText(TPartnerEqualCase ACase)
{
  switch (ACase) {
  case TPartnerEqualCase::ecAdoszam: return QStringLiteral("Adószám");
  case TPartnerEqualCase::ecHUadoEU: return QStringLiteral("Adószám és EU adószám");
  case TPartnerEqualCase::ecAdoEU: return QStringLiteral("EU adószám");
  case TPartnerEqualCase::ecAdo3O: return QStringLiteral("3. ország adószám");
  case TPartnerEqualCase::ecAdoCsop: return QStringLiteral("Csoportos adószám");
  case TPartnerEqualCase::ecAdoAzon: return QStringLiteral("Adóazonosító");
  case TPartnerEqualCase::ecNevCim: return QStringLiteral("Név és cím");
  case TPartnerEqualCase::ecNone: break;
  }
  // Reached for ecNone, which has no text of its own.
  return {};
}

QString Windows1250Text(const QString &AText) { return zef::ThroughAnsi(AText); }

// A value that is not null comes back as a text whatever type it had, so a number given as a
// postal code is stored as its digits.
Variant SetStringLength(const Variant &AData, int AMaxLength)
{
  if (AData.IsNull() || AData.IsEmpty())
    return AData;
  return Variant(AData.AsString().left(AMaxLength));
}

// The cut comes first and the code page second, so the length is counted on the text as the
// document gave it.
Variant SetWindows1250Length(const Variant &AData, int AMaxLength)
{
  if (AData.IsNull() || AData.IsEmpty())
    return AData;
  return Variant(Windows1250Text(AData.AsString().left(AMaxLength)));
}

QString PartnerNextKodSelect(const QString &AFirm)
{
  // A code of 1 to 18 digits always fits a bigint; anything else (empty, letters, longer)
  // takes no part, so no stored code can make the cast fail. The key is the expression of
  // the index IDX_PARTNEREK_KODSZAM word for word, so the highest code of the firm is the
  // first entry of its range there and not the end of a walk over all its partners.
  const QString key = QStringLiteral("iif(P.PARTNERKOD similar to '[0-9]{1,18}', lpad(P.CEG_ID, 11, '0') || "
                                     "lpad(P.PARTNERKOD, 18, '0'), null)");
  // %1 stands twice for the same key, once under max and once in the filter. The first 11
  // characters are the firm and the rest the code, hence "from 12": firm 7 with highest code 42
  // gives 00000000007 followed by 000000000000000042, the cast reads 42 and the result is 43.
  // Without a numeric code max is null, coalesce makes it 0 and the first code is 1.
  return QStringLiteral("(select coalesce(cast(substring(max(%1) from 12) as bigint), 0) + 1 from PARTNEREK P "
                        "where %1 starting with lpad(cast(%2 as integer), 11, '0'))")
      .arg(key, AFirm);
}

TFeladasSQL WithPartnerKodRetry(const TFeladasSQL &AInsert)
{
  // The statement is pasted twice into one block, so it must bring its own closing semicolon. It
  // is joined with + and not with arg, so a percent sign inside it stays as it is.
  auto wrap = [](const QString &A) {
    const QString s = A.trimmed();
    return QStringLiteral(" begin\r\n  ") + s + QStringLiteral("\r\n  when gdscode no_dup, gdscode unique_key_violation do\r\n  ") + s +
           QStringLiteral("\r\n end");
  };
  TFeladasSQL r(wrap(AInsert.Text));
  r.Bound = wrap(AInsert.Bound);
  r.Params = AInsert.Params;
  // The bound text now holds each "?" twice, so the parameters are listed twice in the same order:
  // A, B becomes A, B, A, B.
  r.Params.insert(r.Params.end(), AInsert.Params.begin(), AInsert.Params.end());
  return r;
}

void TPartnerDATA::Create(const Variant &AMegnevezes, const Variant &AAdoszam, const Variant &AEUAdoszam,
                          const Variant &AThirdStateTaxNumber, const Variant &AOrszagID, const Variant &AOrszagKod,
                          const Variant &AIranyitoszam, const Variant &AHelyseg, const Variant &AUtca,
                          const Variant &AKozterjellegID, const Variant &AKozterjelleg, const Variant &AHazszam,
                          const Variant &AEpulet, const Variant &ALepcsohaz, const Variant &AEmelet,
                          const Variant &AAjto, const Variant &ABank_Nev, const Variant &ABank_Giro,
                          const Variant &ABank_Iban, const Variant &ABank_SwiftCode, const Variant &ABank_Penznem)
{
  SetMegnevezes(AMegnevezes);
  SetAdoszam(AAdoszam);
  SetEUAdoszam(AEUAdoszam);
  SetThirdStateTaxNumber(AThirdStateTaxNumber);
  // The identifiers of country and street type are keys and not column texts, so they are taken
  // over uncut.
  FOrszagID = AOrszagID;
  SetOrszagKod(AOrszagKod);
  SetIranyitoszam(AIranyitoszam);
  SetHelyseg(AHelyseg);
  SetUtca(AUtca);
  FKozterjellegID = AKozterjellegID;
  SetKozterjelleg(AKozterjelleg);
  SetHazszam(AHazszam);
  SetEpulet(AEpulet);
  SetLepcsohaz(ALepcsohaz);
  SetEmelet(AEmelet);
  SetAjto(AAjto);
  SetBank_Nev(ABank_Nev);
  SetBank_Giro(ABank_Giro);
  SetBank_Iban(ABank_Iban);
  SetBank_SwiftCode(ABank_SwiftCode);
  SetBank_Penznem(ABank_Penznem);
  // These values do not come from the document. They are emptied so that a record used again does
  // not show the account numbers, tax form or match of the partner before it.
  FFkvsz_Szallito = FFkvsz_Vevo = Variant::Null();
  FAdozasiforma_ID = FPenzforgalmi = FFizetesimod_ID = Variant::Null();
  FIsNewData = false;
  FMegnevezesInDB.clear();
  FPartnerkodInDB.clear();
  FEqualCase = TPartnerEqualCase::ecNone;
}

void TPartnerDATA::Clear()
{
  for (Variant *v : {&FMegnevezes, &FAdoszam, &FEUAdoszam, &FOrszagID, &FOrszagKod, &FIranyitoszam, &FHelyseg,
                     &FUtca, &FKozterjellegID, &FKozterjelleg, &FHazszam, &FEpulet, &FLepcsohaz, &FEmelet, &FAjto,
                     &FBank_Nev, &FBank_Giro, &FBank_Iban, &FBank_SwiftCode, &FBank_Penznem, &FFkvsz_Szallito,
                     &FFkvsz_Vevo, &FAdozasiforma_ID, &FPenzforgalmi, &FFizetesimod_ID})
    *v = Variant::Null();
  FIsNewData = false;
}

// Changes only these four fields; tax identifiers, country and bank data keep what they held.
void TPartnerDATA::SetGeneralPrivatePerson()
{
  SetMegnevezes(Variant(QStringLiteral("<Magánszemély>")));
  SetIranyitoszam(Variant(QStringLiteral("-")));
  SetHelyseg(Variant(QStringLiteral("-")));
  SetUtca(Variant(QStringLiteral("-")));
}

// One identifier of the five is enough; an empty text does not count.
bool TPartnerDATA::IsAdoHatAzon() const
{
  return Has(FAdoszam) || Has(FEUAdoszam) || Has(FThirdStateTaxNumber) || Has(FCsopAdoszam) || Has(FAdoAzonosito);
}

// Builds lines separated by a carriage return. No-break spaces tie each label to its value, while
// the parts of the street address are joined with ordinary ones.
QString TPartnerDATA::PartnerInfo() const
{
  const QChar CR(u'\r');
  QString s = NoBreak(Str(FMegnevezes)) + CR + QStringLiteral("Partnerkód:") + NBSP + FPartnerkodInDB;
  if (!FMegnevezesInDB.isEmpty())
    s += CR + QStringLiteral("Más néven!:") + NBSP + FMegnevezesInDB;
  QStringList ado;
  for (const Variant *v : {&FAdoszam, &FEUAdoszam, &FThirdStateTaxNumber})
    if (Has(*v))
      ado << v->AsString();
  if (!ado.isEmpty())
    s += CR + QStringLiteral("Adószám:") + NBSP + ado.join(QStringLiteral(",") + NBSP);
  const QString telepules =
      (Str(FHelyseg) + u' ' + Str(FIranyitoszam) + u' ' + Str(FOrszagKod)).trimmed();
  QStringList utca;
  for (const Variant *v : {&FUtca, &FKozterjelleg, &FHazszam, &FEpulet, &FLepcsohaz, &FEmelet, &FAjto})
    if (Has(*v))
      utca << v->AsString().trimmed();
  s += CR + QStringLiteral("Település:") + NBSP + NoBreak(telepules) + CR + QStringLiteral("Cím:") + NBSP +
       utca.join(u' ');
  if (FEqualCase != TPartnerEqualCase::ecNone)
    s += CR + QStringLiteral("Beazonosítva: ") + PartnerEqualCaseText(FEqualCase) + QStringLiteral(" azonosság alapján.");
  static const char *const formak[] = {"Normál", "EVA", "KATA", "KIVA"};
  QString ado2;
  // IsNumeric is asked before AsInteger so that a text is not converted. 0 means no known form,
  // and the forms count from 1, so 3 picks "KATA".
  const int forma = Has(FAdozasiforma_ID) && FAdozasiforma_ID.IsNumeric() ? FAdozasiforma_ID.AsInteger() : 0;
  if (forma >= 1 && forma <= 4)
    ado2 = QStringLiteral(",") + NBSP + QString::fromUtf8(formak[forma - 1]) + NBSP + QStringLiteral("adózó");
  if (Has(FPenzforgalmi) && FPenzforgalmi.IsNumeric() && FPenzforgalmi.AsInteger() != 0)
    ado2 += QStringLiteral(",") + NBSP + QStringLiteral("Pénzforgalmi") + NBSP + QStringLiteral("adózó");
  // Each part starts with a comma and a no-break space, and mid(2) drops the first such pair: ",
  // KATA adózó, Pénzforgalmi adózó" is shown as "KATA adózó, Pénzforgalmi adózó".
  if (!ado2.isEmpty())
    s += CR + ado2.mid(2);
  return s;
}
