#include "hazipenztarbase.h"

#include "customfokonyvifeladas.h"

using zef::Currency;
using zef::Variant;

TPenztarbizonylattetelekItem &THptetelgazdesemcsoportokItem::Add()
{
  Penztarbizonylattetelek.push_back(std::make_unique<TPenztarbizonylattetelekItem>());
  return *Penztarbizonylattetelek.back();
}

THptetelgazdesemcsoportokItem &TPenztarbizonylatokItems::Add()
{
  Hptetelgazdesemcsoportok.push_back(std::make_unique<THptetelgazdesemcsoportokItem>());
  return *Hptetelgazdesemcsoportok.back();
}

TPenztarbizonylatokItems &THazipenztarBase::Add()
{
  Penztarbizonylatok.push_back(std::make_unique<TPenztarbizonylatokItems>());
  return *Penztarbizonylatok.back();
}

THptetelgazdesemcsoportokItem *TPenztarbizonylatokItems::GetByGazdEsemID(const Variant &AID)
{
  const QString key = AID.IsNull() || AID.IsEmpty() ? QString() : AID.AsString();
  THptetelgazdesemcsoportokItem *found = nullptr;
  for (const auto &g : Hptetelgazdesemcsoportok) {
    const QString k = g->GazdasagiesemenyID.IsNull() || g->GazdasagiesemenyID.IsEmpty() ? QString()
                                                                                       : g->GazdasagiesemenyID.AsString();
    if (k == key)
      found = g.get();
  }
  return found;
}

namespace {

// Collects the block's parameters; each value gets its own name and declared type.
class TParams
{
public:
  THpBlock &B;
  QStringList Header;
  explicit TParams(THpBlock &AB) : B(AB) {}
  QString Add(const QString &AType, const Variant &AValue)
  {
    if (AValue.IsNull() || AValue.IsEmpty())
      return QStringLiteral("null");
    const QString n = QStringLiteral("P%1").arg(B.Names.size() + 1);
    Header << QStringLiteral("  %1 %2 = :%1").arg(n, AType);
    B.Names << n;
    B.Values << AValue;
    return u':' + n;
  }
  QString Id(const Variant &V) { return Add(QStringLiteral("integer"), V.IsNull() || V.IsEmpty() ? V : Variant(V.AsInteger())); }
  QString Int(int V) { return Add(QStringLiteral("integer"), Variant(V)); }
  QString Amount(Currency V) { return Add(QStringLiteral("numeric(18,4)"), Variant(V)); }
  QString OptAmount(const Variant &V)
  {
    return V.IsNull() || V.IsEmpty() ? QStringLiteral("null") : Add(QStringLiteral("numeric(18,4)"), V);
  }
  // An empty text is the empty string, never null (the driver binds an empty text as null,
  // so it is written as the constant).
  QString Text(const QString &V, int AMax)
  {
    if (V.isEmpty())
      return QStringLiteral("''");
    const QString n = QStringLiteral("P%1").arg(B.Names.size() + 1);
    Header << QStringLiteral("  %1 varchar(%2) = :%1").arg(n).arg(AMax);
    B.Names << n;
    B.Values << Variant(V.left(AMax));
    return u':' + n;
  }
  QString Date(const QDate &V) { return Add(QStringLiteral("date"), Variant(zef::TDateTime::FromQDate(V))); }
};

QString Insert(const QString &ATable, const QStringList &AColumns, const QStringList &AValues, const QString &AReturning)
{
  return QStringLiteral("  insert into %1 (%2)\r\n  values (%3)%4;")
      .arg(ATable, AColumns.join(QStringLiteral(", ")), AValues.join(QStringLiteral(", ")),
           AReturning.isEmpty() ? QString() : QStringLiteral("\r\n  returning %1 into :V_%1").arg(AReturning));
}

} // namespace

THpBlock TPenztarbizonylatokItems::GetExecuteBlockSQL() const
{
  if (!Kelte.isValid())
    ZEF_RAISE(EFeladasException, QStringLiteral("A pénztárbizonylat kelte hiányzik!"));
  THpBlock b;
  TParams p(b);
  QStringList body;
  body << Insert(
      QStringLiteral("PENZTARBIZONYLATOK"),
      {QStringLiteral("PENZTARBIZONYLAT_ID"), QStringLiteral("CEG_ID"), QStringLiteral("TELEPHELY_ID"),
       QStringLiteral("PENZTAR_ID"), QStringLiteral("UTOLAGOS"), QStringLiteral("IRANY"), QStringLiteral("KELTE"),
       QStringLiteral("BIZONYLATSZAM"), QStringLiteral("SORSZAM"), QStringLiteral("OSSZEG_BASE"),
       QStringLiteral("OSSZEG_KONYVEL"), QStringLiteral("OSSZEG_KIEGY"), QStringLiteral("OSSZEG_KEREKITVE"),
       QStringLiteral("NYITOEGYENLEG"), QStringLiteral("MELLEKLET"), QStringLiteral("LEZARVA"), QStringLiteral("SORREND"),
       QStringLiteral("KIALLITO_ID"), QStringLiteral("UTALVANYOZO_ID"), QStringLiteral("HPELSZAMBIZSZAM_ID"),
       QStringLiteral("BASEPENZNEM_ID"), QStringLiteral("KONYVELPENZNEM_ID"), QStringLiteral("KIEGYPENZNEM_ID"),
       QStringLiteral("KEREKITES_HUF"), QStringLiteral("KEREKITES_BASE"), QStringLiteral("KEREKITES_KONYVEL"),
       QStringLiteral("KEREKITES_KIEGY"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("TIPUS"),
       QStringLiteral("T_MEGNEVEZES"), QStringLiteral("T_SZEMELY_ID"), QStringLiteral("T_PARTNER_ID"),
       QStringLiteral("T_CEGBANKSZAMLA_ID"), QStringLiteral("T_PENZTAR_ID"), QStringLiteral("INFROM"),
       QStringLiteral("STORNO"), QStringLiteral("STORNOZOTT")},
      {QStringLiteral("gen_id(GEN_PENZTARBIZONYLAT_ID, 1)"), p.Id(CegID), p.Id(TelephelyID), p.Id(PenztarID),
       p.Id(Utolagos), p.Id(Irany), p.Date(Kelte), p.Text(Bizonylatszam, 29), p.Id(Sorszam), p.Amount(Osszeg_base),
       p.Amount(Osszeg_konyvel), p.Amount(Osszeg_kiegy), p.Amount(Osszeg_kerekitve), p.Amount(Nyitoegyenleg),
       p.Id(Melleklet), p.Id(Lezarva), p.Id(Sorrend), p.Id(KiallitoID), p.Id(UtalvanyozoID), p.Id(HPElszamBizszamID),
       p.Int(BasePenznemID), p.Int(KonyvelPenznemID), p.Id(KiegyPenznemID), p.Int(Kerekites_HUF),
       p.Int(Kerekites_Base), p.Int(Kerekites_Konyvel), p.Id(Kerekites_Kiegy), p.Id(UzletievID), p.Id(Tipus),
       p.Text(T_Megnevezes, 99), p.Id(T_SzemelyID), p.Id(T_PartnerID), p.Id(T_CegbakszamlaID), p.Id(T_PenztarID),
       p.Id(InFrom), p.Int(Storno), p.Int(Stornozott)},
      QStringLiteral("PENZTARBIZONYLAT_ID"));
  body << Insert(QStringLiteral("FELADAS_HP"),
                 {QStringLiteral("KONYVELES_ID"), QStringLiteral("PENZTARBIZONYLAT_ID"), QStringLiteral("DATUM"),
                  QStringLiteral("USER_ID")},
                 {p.Id(KonyvelesID), QStringLiteral(":V_PENZTARBIZONYLAT_ID"), QStringLiteral("cast('now' as date)"),
                  p.Id(KiallitoID)},
                 {});
  for (const auto &g : Hptetelgazdesemcsoportok) {
    body << Insert(QStringLiteral("HPTETELGAZDESEMCSOPORTOK"),
                   {QStringLiteral("HPTETELGAZDESEMCSOPORT_ID"), QStringLiteral("PENZTARBIZONYLAT_ID"),
                    QStringLiteral("GAZDASAGIESEMENY_ID"), QStringLiteral("CSOP_MEGNEVEZES"), QStringLiteral("OSSZEG_BASE"),
                    QStringLiteral("OSSZEG_KONYVEL"), QStringLiteral("OSSZEG_KIEGY"), QStringLiteral("OSSZEG_KEREKITVE"),
                    QStringLiteral("ARFOLYAM_BASE"), QStringLiteral("ARFOLYAM_KONYVEL"), QStringLiteral("ARFOLYAM_KIEGY"),
                    QStringLiteral("SZAMLA_ID"), QStringLiteral("SZAMLASZAM"), QStringLiteral("SZOVEG")},
                   {QStringLiteral("gen_id(GEN_HPTETELGAZDESEMCSOPORT_ID, 1)"), QStringLiteral(":V_PENZTARBIZONYLAT_ID"),
                    p.Id(g->GazdasagiesemenyID), p.Text(g->Csop_megnevezes, 59), p.Amount(g->Osszeg_base),
                    p.Amount(g->Osszeg_konyvel), p.Amount(g->Osszeg_kiegy), p.Amount(g->Osszeg_kerekitve),
                    p.Amount(g->Arfolyam_base), p.Amount(g->Arfolyam_konyvel), p.OptAmount(g->Arfolyam_kiegy),
                    p.Id(g->SzamlaID), p.Text(g->Szamlaszam, 29), p.Text(g->Szoveg, 59)},
                   QStringLiteral("HPTETELGAZDESEMCSOPORT_ID"));
    for (const auto &t : g->Penztarbizonylattetelek)
      body << Insert(QStringLiteral("PENZTARBIZONYLATTETELEK"),
                     {QStringLiteral("PENZTARBIZONYLATTETEL_ID"), QStringLiteral("PENZTARBIZONYLAT_ID"),
                      QStringLiteral("GAZDASAGIESEMENYTETEL_ID"), QStringLiteral("T_FKVSZ"), QStringLiteral("K_FKVSZ"),
                      QStringLiteral("AFAKULCS_ID"), QStringLiteral("AFABONTAS_ID"), QStringLiteral("OSSZEG_BASE"),
                      QStringLiteral("OSSZEG_KONYVEL"), QStringLiteral("OSSZEG_KIEGY"),
                      QStringLiteral("HPTETELGAZDESEMCSOPORT_ID"), QStringLiteral("KEREKITO_TETEL"),
                      QStringLiteral("GYKOD_MUNKASZAM_ID"), QStringLiteral("GYKOD_KOLTSEGHELY_ID"),
                      QStringLiteral("GYKOD_KOLTSEGVISELO_ID")},
                     {QStringLiteral("gen_id(GEN_PENZTARBIZONYLATTETEL_ID, 1)"), QStringLiteral(":V_PENZTARBIZONYLAT_ID"),
                      p.Id(t->GazdasagiesemenytetelID), p.Text(t->T_fkvsz, 14), p.Text(t->K_fkvsz, 14),
                      p.Id(t->AfakulcsID), p.Id(t->AfabontasID), p.Amount(t->Osszeg_base), p.Amount(t->Osszeg_konyvel),
                      p.Amount(t->Osszeg_kiegy), QStringLiteral(":V_HPTETELGAZDESEMCSOPORT_ID"), p.Int(t->Kerekito_tetel),
                      p.Id(t->GyKod_MunkaszamID), p.Id(t->GyKod_KoltseghelyID), p.Id(t->GyKod_KoltsegviseloID)},
                     QStringLiteral("PENZTARBIZONYLATTETEL_ID"));
  }
  body << QStringLiteral("  execute procedure SP_PENZTARBIZONYLATLEZAR(:V_PENZTARBIZONYLAT_ID) returning_values "
                         ":V_OUT_BIZONYLATSZAM;");
  b.SQL = QStringLiteral("execute block") +
          (p.Header.isEmpty() ? QString() : QStringLiteral(" (\r\n") + p.Header.join(QStringLiteral(",\r\n")) + u')') +
          QStringLiteral("\r\nas\r\n"
                         "  declare variable V_PENZTARBIZONYLAT_ID integer;\r\n"
                         "  declare variable V_HPTETELGAZDESEMCSOPORT_ID integer;\r\n"
                         "  declare variable V_PENZTARBIZONYLATTETEL_ID integer;\r\n"
                         "  declare variable V_OUT_BIZONYLATSZAM varchar(30);\r\n"
                         "begin\r\n") +
          body.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nend");
  return b;
}
