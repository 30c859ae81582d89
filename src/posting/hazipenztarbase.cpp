/*
 * Describes petty-cash documents for XML and builds the SQL that stores one of them. The data form
 * a tree: a document holds groups by economic event, and a group holds its items. The
 * registrations list the fields of each level, and THazipenztarBase passes itself to the XML
 * functions as the root. GetExecuteBlockSQL walks the same tree and returns a single parameterised
 * block, in which generated IDs are handed from parent rows to child rows through variables.
 * TParams collects the parameters while the statements are being written.
 */
#include "hazipenztarbase.h"

#include "customfokonyvifeladas.h"

#include "zef/common/serializerattr.h"
#include "zef/common/serializerxml.h"

using zef::Currency;
using zef::Variant;

// Null is registered next to Value, so a missing ID can be told apart from the number 0.
ZEF_RTTI_DEFINE_RECORD(THpID, "posting.hazipenztarbase")
{
  b.Field("Null", &Self::Null, zef::TMemberVisibility::mvPublished);
  b.Field("Value", &Self::Value, zef::TMemberVisibility::mvPublished);
}
ZEF_RTTI_DEFINE_RECORD(THpAmount, "posting.hazipenztarbase")
{
  b.Field("Null", &Self::Null, zef::TMemberVisibility::mvPublished);
  b.Field("Value", &Self::Value, zef::TMemberVisibility::mvPublished);
}

// The text in each registration is given separately from the member pointer, so renaming a member
// does not rename the registered field. A new member has to be added here as well to be part of
// the description.
ZEF_RTTI_DEFINE_CLASS(TPenztarbizonylattetelekItem, "posting.hazipenztarbase")
{
  using V = zef::TMemberVisibility;
  b.Field("GazdasagiesemenytetelID", &Self::GazdasagiesemenytetelID, V::mvPublished);
  b.Field("T_fkvsz", &Self::T_fkvsz, V::mvPublished);
  b.Field("K_fkvsz", &Self::K_fkvsz, V::mvPublished);
  b.Field("AfakulcsID", &Self::AfakulcsID, V::mvPublished);
  b.Field("AfabontasID", &Self::AfabontasID, V::mvPublished);
  b.Field("Osszeg_base", &Self::Osszeg_base, V::mvPublished);
  b.Field("Osszeg_konyvel", &Self::Osszeg_konyvel, V::mvPublished);
  b.Field("Osszeg_kiegy", &Self::Osszeg_kiegy, V::mvPublished);
  b.Field("Kerekito_tetel", &Self::Kerekito_tetel, V::mvPublished);
  b.Field("GyKod_MunkaszamID", &Self::GyKod_MunkaszamID, V::mvPublished);
  b.Field("GyKod_KoltseghelyID", &Self::GyKod_KoltseghelyID, V::mvPublished);
  b.Field("GyKod_KoltsegviseloID", &Self::GyKod_KoltsegviseloID, V::mvPublished);
}
// The list type adds no field of its own; the data are in its elements, which are registered by
// the class above.
ZEF_RTTI_DEFINE_CLASS(TPenztarbizonylattetelek, "posting.hazipenztarbase") {}

ZEF_RTTI_DEFINE_CLASS(THptetelgazdesemcsoportokItem, "posting.hazipenztarbase")
{
  using V = zef::TMemberVisibility;
  b.Field("GazdasagiesemenyID", &Self::GazdasagiesemenyID, V::mvPublished);
  b.Field("Csop_megnevezes", &Self::Csop_megnevezes, V::mvPublished);
  b.Field("Osszeg_base", &Self::Osszeg_base, V::mvPublished);
  b.Field("Osszeg_konyvel", &Self::Osszeg_konyvel, V::mvPublished);
  b.Field("Osszeg_kiegy", &Self::Osszeg_kiegy, V::mvPublished);
  b.Field("Osszeg_kerekitve", &Self::Osszeg_kerekitve, V::mvPublished);
  b.Field("Arfolyam_base", &Self::Arfolyam_base, V::mvPublished);
  b.Field("Arfolyam_konyvel", &Self::Arfolyam_konyvel, V::mvPublished);
  b.Field("Arfolyam_kiegy", &Self::Arfolyam_kiegy, V::mvPublished);
  b.Field("SzamlaID", &Self::SzamlaID, V::mvPublished);
  b.Field("Szamlaszam", &Self::Szamlaszam, V::mvPublished);
  b.Field("Szoveg", &Self::Szoveg, V::mvPublished);
  // Links the group to its items, so the third level of the tree hangs on this field.
  b.Field("Penztarbizonylattetelek", &Self::Penztarbizonylattetelek, V::mvPublished);
}
ZEF_RTTI_DEFINE_CLASS(THptetelgazdesemcsoportok, "posting.hazipenztarbase") {}

ZEF_RTTI_DEFINE_CLASS(TPenztarbizonylatokItems, "posting.hazipenztarbase")
{
  using V = zef::TMemberVisibility;
  b.Field("CegID", &Self::CegID, V::mvPublished);
  b.Field("TelephelyID", &Self::TelephelyID, V::mvPublished);
  b.Field("UzletievID", &Self::UzletievID, V::mvPublished);
  b.Field("PenztarID", &Self::PenztarID, V::mvPublished);
  b.Field("Utolagos", &Self::Utolagos, V::mvPublished);
  b.Field("Irany", &Self::Irany, V::mvPublished);
  b.Field("Kelte", &Self::Kelte, V::mvPublished);
  b.Field("Bizonylatszam", &Self::Bizonylatszam, V::mvPublished);
  b.Field("Sorszam", &Self::Sorszam, V::mvPublished);
  b.Field("Osszeg_base", &Self::Osszeg_base, V::mvPublished);
  b.Field("Osszeg_konyvel", &Self::Osszeg_konyvel, V::mvPublished);
  b.Field("Osszeg_kiegy", &Self::Osszeg_kiegy, V::mvPublished);
  b.Field("Osszeg_kerekitve", &Self::Osszeg_kerekitve, V::mvPublished);
  b.Field("Nyitoegyenleg", &Self::Nyitoegyenleg, V::mvPublished);
  b.Field("Melleklet", &Self::Melleklet, V::mvPublished);
  b.Field("Lezarva", &Self::Lezarva, V::mvPublished);
  b.Field("Sorrend", &Self::Sorrend, V::mvPublished);
  b.Field("KiallitoID", &Self::KiallitoID, V::mvPublished);
  b.Field("UtalvanyozoID", &Self::UtalvanyozoID, V::mvPublished);
  b.Field("HPElszamBizszamID", &Self::HPElszamBizszamID, V::mvPublished);
  b.Field("BasePenznemID", &Self::BasePenznemID, V::mvPublished);
  b.Field("KonyvelPenznemID", &Self::KonyvelPenznemID, V::mvPublished);
  b.Field("KiegyPenznemID", &Self::KiegyPenznemID, V::mvPublished);
  b.Field("Kerekites_HUF", &Self::Kerekites_HUF, V::mvPublished);
  b.Field("Kerekites_Base", &Self::Kerekites_Base, V::mvPublished);
  b.Field("Kerekites_Konyvel", &Self::Kerekites_Konyvel, V::mvPublished);
  b.Field("Kerekites_Kiegy", &Self::Kerekites_Kiegy, V::mvPublished);
  b.Field("Tipus", &Self::Tipus, V::mvPublished);
  b.Field("T_Megnevezes", &Self::T_Megnevezes, V::mvPublished);
  b.Field("T_SzemelyID", &Self::T_SzemelyID, V::mvPublished);
  b.Field("T_PartnerID", &Self::T_PartnerID, V::mvPublished);
  b.Field("T_CegbakszamlaID", &Self::T_CegbakszamlaID, V::mvPublished);
  b.Field("T_PenztarID", &Self::T_PenztarID, V::mvPublished);
  b.Field("InFrom", &Self::InFrom, V::mvPublished);
  b.Field("Storno", &Self::Storno, V::mvPublished);
  b.Field("Stornozott", &Self::Stornozott, V::mvPublished);
  b.Field("KonyvelesID", &Self::KonyvelesID, V::mvPublished);
  // Links the document to its groups. Without this entry the registered description would end at
  // the document's own fields.
  b.Field("Hptetelgazdesemcsoportok", &Self::Hptetelgazdesemcsoportok, V::mvPublished);
}
ZEF_RTTI_DEFINE_CLASS(TPenztarbizonylatok, "posting.hazipenztarbase") {}

// The root registers nothing but the list of documents, from which the other levels are reached.
ZEF_RTTI_DEFINE_CLASS(THazipenztarBase, "posting.hazipenztarbase")
{
  b.Field("Penztarbizonylatok", &Self::Penztarbizonylatok, zef::TMemberVisibility::mvPublished);
}

// Formatting, encryption and encoding are choices for writing only; the reading counterparts take
// just the source. The three variants differ in the target: a string, a stream or a file.
QString THazipenztarBase::XMLSerialize(bool AFormated, bool ACrypt, const QString &AEncoding)
{
  return zef::XMLSerialize(this, AFormated, ACrypt, AEncoding);
}
void THazipenztarBase::XMLSerializeToStream(QIODevice *AStream, bool AFormated, bool ACrypt, const QString &AEncoding)
{
  zef::XMLSerializeToStream(this, AStream, AFormated, ACrypt, AEncoding);
}
void THazipenztarBase::XMLSerializeToFile(const QString &AFileName, bool AFormated, bool ACrypt, const QString &AEncoding)
{
  zef::XMLSerializeToFile(this, AFileName, AFormated, ACrypt, AEncoding);
}
// Reads into this existing object instead of returning a new one, as do the stream and file
// variants below.
void THazipenztarBase::XMLDeserialize(const QString &AXML) { zef::XMLDeserialize(this, AXML); }
void THazipenztarBase::XMLDeserializeFromStream(QIODevice *AStream) { zef::XMLDeserializeFromStream(this, AStream); }
void THazipenztarBase::XMLDeserializeFromFile(const QString &AFileName) { zef::XMLDeserializeFromFile(this, AFileName); }

// Finds the group of an economic event by comparing IDs as text. The loop does not stop at a
// match, so with duplicates the last group wins; with no match the result is nullptr, which
// callers must be ready for. The pointer refers to the list's own element, not to a copy.
THptetelgazdesemcsoportokItem *THptetelgazdesemcsoportok::GetByGazdEsemID(const Variant &AID) const
{
  // A missing ID becomes the empty text and so matches groups that have no event either. An ID of
  // 0 becomes "0" and stays distinct from a missing one.
  const QString key = AID.IsNull() || AID.IsEmpty() ? QString() : AID.AsString();
  THptetelgazdesemcsoportokItem *found = nullptr;
  for (THptetelgazdesemcsoportokItem *g : *this) {
    const QString k = g->GazdasagiesemenyID.IsNull() ? QString() : QString::number(g->GazdasagiesemenyID.AsInteger());
    if (k == key)
      found = g;
  }
  return found;
}

namespace {

// Collects the block's parameters; each value gets its own name and declared type.
class TParams
{
public:
  // Held by reference: names and values go straight into the caller's block, which must outlive
  // this collector.
  THpBlock &B;
  // Holds the declarations for the head of the block. They are complete only once the last value
  // has been added, so the SQL text is put together at the end.
  QStringList Header;
  explicit TParams(THpBlock &AB) : B(AB) {}
  // Returns the text to place in the values list and registers the parameter behind it. The header
  // line declares the block's own parameter and binds it to the outer one of the same name, as in
  // "P5 integer = :P5".
  QString Add(const QString &AType, const Variant &AValue)
  {
    // A missing value is written as a constant and uses up no number: adding 10, null and 20 gives
    // ":P1", "null" and ":P2".
    if (AValue.IsNull() || AValue.IsEmpty())
      return QStringLiteral("null");
    const QString n = QStringLiteral("P%1").arg(B.Names.size() + 1);
    Header << QStringLiteral("  %1 %2 = :%1").arg(n, AType);
    // Names and Values must grow together, because an entry's position is what connects a name to
    // its value.
    B.Names << n;
    B.Values << AValue;
    return u':' + n;
  }
  // A missing ID is passed on untouched so that Add can write null; converting it to an integer
  // first could turn it into a real number.
  QString Id(const Variant &V) { return Add(QStringLiteral("integer"), V.IsNull() || V.IsEmpty() ? V : Variant(V.AsInteger())); }
  QString Int(int V) { return Add(QStringLiteral("integer"), Variant(V)); }
  QString Amount(Currency V) { return Add(QStringLiteral("numeric(18,4)"), Variant(V)); }
  // For amounts that may be missing, such as the settlement rate of a group. Amount takes a plain
  // Currency and has no such case.
  QString OptAmount(const Variant &V)
  {
    return V.IsNull() || V.IsEmpty() ? QStringLiteral("null") : Add(QStringLiteral("numeric(18,4)"), Variant(V.AsCurrency()));
  }
  // An empty text is the empty string, never null (the driver binds an empty text as null,
  // so it is written as the constant).
  QString Text(const QString &V, int AMax)
  {
    if (V.isEmpty())
      return QStringLiteral("''");
    // The number is taken from the same counter as in Add, so texts and other values share one
    // unbroken series of names.
    const QString n = QStringLiteral("P%1").arg(B.Names.size() + 1);
    Header << QStringLiteral("  %1 varchar(%2) = :%1").arg(n).arg(AMax);
    B.Names << n;
    // The text is cut to the length declared for the parameter, since the database would refuse a
    // longer one. With a limit of 14, a 20-character account number keeps its first 14 characters.
    B.Values << Variant(V.left(AMax));
    return u':' + n;
  }
  // Drops the time of day, as the parameter is declared as a date.
  QString Date(zef::TDateTime V) { return Add(QStringLiteral("date"), Variant(zef::TDateTime(V.DatePart()))); }
};

// Columns and values are matched by position, so both lists need the same length and order. With
// AReturning the new key is stored in a variable named after the column: PENZTARBIZONYLAT_ID goes
// into V_PENZTARBIZONYLAT_ID, which the block must declare.
QString Insert(const QString &ATable, const QStringList &AColumns, const QStringList &AValues, const QString &AReturning)
{
  // The four texts are filled in by one arg call, so a percent sign within an inserted text is not
  // taken for another placeholder.
  return QStringLiteral("  insert into %1 (%2)\r\n  values (%3)%4;")
      .arg(ATable, AColumns.join(QStringLiteral(", ")), AValues.join(QStringLiteral(", ")),
           AReturning.isEmpty() ? QString() : QStringLiteral("\r\n  returning %1 into :V_%1").arg(AReturning));
}

} // namespace

// Writes the statements in the order parent, children, closing call, and gathers the parameters on
// the way. A document with two groups of 2 and 1 items gives 8 statements: the document, its
// posting link, 1 + 2 and 1 + 1 for the groups, and the procedure call.
THpBlock TPenztarbizonylatokItems::GetExecuteBlockSQL() const
{
  // A date value of 0 means that it was not set. It is refused before anything is built, as it
  // would otherwise be stored as a real day.
  if (Kelte.Value() == 0)
    ZEF_RAISE(EFeladasException, QStringLiteral("A pénztárbizonylat kelte hiányzik!"));
  THpBlock b;
  TParams p(b);
  QStringList body;
  // The document comes first because the rows below refer to its key. The values stand in a braced
  // list, which C++ evaluates from left to right, so the parameters are numbered in column order.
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
  // Records which ledger entry the document came from, with the server's current date and the
  // issuer as the user. KiallitoID is added a second time here and gets a new parameter name, as a
  // name is not reused for an equal value.
  body << Insert(QStringLiteral("FELADAS_HP"),
                 {QStringLiteral("KONYVELES_ID"), QStringLiteral("PENZTARBIZONYLAT_ID"), QStringLiteral("DATUM"),
                  QStringLiteral("USER_ID")},
                 {p.Id(KonyvelesID), QStringLiteral(":V_PENZTARBIZONYLAT_ID"), QStringLiteral("cast('now' as date)"),
                  p.Id(KiallitoID)},
                 {});
  // A group's key is kept in a single variable that the next group overwrites. The items must
  // therefore be written directly after their own group; inserting the groups first and the items
  // later would attach all items to the last group.
  for (const THptetelgazdesemcsoportokItem *g : *Hptetelgazdesemcsoportok) {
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
    // An item refers to both the document and its group through the two variables set above. A
    // group without items adds no statement here.
    for (const TPenztarbizonylattetelekItem *t : *g->Penztarbizonylattetelek)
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
  // Called last, so the procedure finds the document with its groups and items already inserted.
  // The number it returns goes into a local variable, and since the block declares no output, the
  // caller does not receive it.
  body << QStringLiteral("  execute procedure SP_PENZTARBIZONYLATLEZAR(:V_PENZTARBIZONYLAT_ID) returning_values "
                         ":V_OUT_BIZONYLATSZAM;");
  // The parameter list is left out when there are no parameters, as empty parentheses would not be
  // valid. The variables declared here are the targets of the returning clauses and of the
  // procedure's result, so another Insert with a returned key needs its own declaration.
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
