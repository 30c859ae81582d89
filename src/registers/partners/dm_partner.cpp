/*
 * Holds the partner list with the addresses, contacts, bank accounts, discounts and bank import
 * identifiers of the current partner, sharing one transaction. Build wires it: the partner query
 * filters by switchable conditions, and the per-partner queries follow it by PARTNER_ID. Inserting
 * a detail row usually posts a new partner first, so that the row it refers to exists. While the
 * list scrolls, HoldDetails cuts two details off, and SyncDetails reconnects them when the timer
 * fires or a method needs them at once. The static presets must be set before construction.
 */
#include "dm_partner.h"

#include "partnerjelleg.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefqueryconditions.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_PARTNER = nullptr;
// Preset for the next instance: a bit mask of partner types, 0 for no type filter.
int Tdm_PARTNER::PartnerTipus = 0;
// Preset for the next instance; when true it overrides the type preset.
bool Tdm_PARTNER::OnlyAdoszammentesMaganszemely = false;

namespace {

bool isBlank(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() || AValue.AsString().isEmpty(); }

// Address text of the list; each part only when present (see FullCim).
const char *const kFullCimSQL =
    "trim(coalesce(nullif(trim(C.UTCA), ''), '') || coalesce(' ' || nullif(trim(K.MEGNEVEZES), ''), '')"
    " || coalesce(' ' || nullif(trim(C.HAZSZAM), ''), '') || coalesce(' ' || nullif(trim(C.EPULET), ''), '')"
    " || coalesce(' ' || nullif(trim(C.LEPCSOHAZ), '') || ' lh.', '') || coalesce(' ' || nullif(trim(C.EMELET), ''), '')"
    " || coalesce(iif(nullif(trim(C.EMELET), '') is null, ' ', '/') || nullif(trim(C.AJTO), ''), ''))";

// The join to PCIMEK is an inner one, so a partner without a type 4 address row does not appear at
// all. The + 0 keeps Firebird from using an index on P.PARTNER_ID for that join. The whole
// concatenated text goes through arg, so no part of it may contain another numbered % marker.
QString partnerSelect()
{
  return (QStringLiteral("select P.*, C.IRSZAM, C.HELYSEG, C.UTCA, C.EDIKOD, O.MEGNEVEZES as ORSZAGMEGNEV, "
                        "PT.MEGNEVEZES as PARTNERTIPUS, U.MEGNEVEZES as UZLETLANC_MEGNEV, "
                        "cast(%1 as varchar(82)) as FULL_CIM, ") +
         Tdm_PARTNER::JellegNevSQL() +
         QStringLiteral(" "
                        "from PARTNEREK P "
                        "join PCIMEK C on C.PARTNER_ID = P.PARTNER_ID + 0 and C.CIMTIPUS_ID = 4 "
                        "left join KOZTERJELLEGEK K on K.KOZTERJELLEG_ID = C.KOZTERJELLEG_ID "
                        "left join ORSZAGOK O on O.ORSZAG_ID = C.ORSZAG_ID "
                        "left join PARTNERTIPUSOK PT on PT.PARTNERTIPUS_ID = P.PARTNERTIPUS_ID "
                        "left join UZLETLANCOK U on U.UZLETLANC_ID = P.UZLETLANC_ID "))
      .arg(QString::fromLatin1(kFullCimSQL));
}

// Names each parameter after its column, so the query can bind them from its fields: table T with
// columns A and B gives "insert into T (A, B) values (:A, :B)".
QString insertSQL(const QString &ATable, const QStringList &AColumns)
{
  QStringList params;
  for (const QString &c : AColumns)
    params << u':' + c;
  return QStringLiteral("insert into %1 (%2) values (%3)").arg(ATable, AColumns.join(QStringLiteral(", ")),
                                                                params.join(QStringLiteral(", ")));
}

// The key is left out of the set list and matched by its old value: table T, columns A and B, key
// A give "update T set B = :B where A = :OLD_A".
QString modifySQL(const QString &ATable, const QStringList &AColumns, const QString &AKey)
{
  QStringList sets;
  for (const QString &c : AColumns)
    if (c != AKey)
      sets << QStringLiteral("%1 = :%1").arg(c);
  return QStringLiteral("update %1 set %2 where %3 = :OLD_%3").arg(ATable, sets.join(QStringLiteral(", ")), AKey);
}

// The address fields shared by the central and the other addresses, kept in one list so that their
// insert and update statements cannot drift apart.
const QStringList &addressColumns()
{
  static const QStringList c{QStringLiteral("ORSZAG_ID"), QStringLiteral("IRSZAM"),   QStringLiteral("HELYSEG"),
                             QStringLiteral("UTCA"),      QStringLiteral("KOZTERJELLEG_ID"), QStringLiteral("HAZSZAM"),
                             QStringLiteral("EPULET"),    QStringLiteral("LEPCSOHAZ"), QStringLiteral("EMELET"),
                             QStringLiteral("AJTO")};
  return c;
}

// Takes the key from the generator as soon as the row is created, so that details can refer to it
// before the row is posted. The data set must be a TzefFiredacQuery, since the cast is unchecked.
// Without a controller the key stays unset.
void assignKey(zef::TzefDataSet &ADS, const char *AField, const char *AGenerator)
{
  auto *q = static_cast<zef::TzefFiredacQuery *>(&ADS);
  if (zef::TzefDatabaseController *c = q->Controller())
    ADS.FieldByName(QString::fromLatin1(AField))
        .SetValue(Variant(int(c->GetNextGeneratorValue(QString::fromLatin1(AGenerator)))));
}

// Keeps the data set from demanding values the user does not type, such as generated keys and
// joined names. Names the data set lacks are skipped, so one list can serve queries with different
// columns.
void relaxRequired(zef::TzefDataSet &ADS, const QStringList &AFields)
{
  for (const QString &n : AFields)
    if (zef::TzefField *f = ADS.FindField(n))
      f->Required = false;
}

} // namespace

QString Tdm_PARTNER::JellegNevSQL()
{
  // The kind texts are the program's own; nothing of the user's reaches this text.
  QString s = QStringLiteral("cast(decode(P.JELLEG");
  // Builds pairs of number and text, as in decode(P.JELLEG, 0, 'first', 1, 'second'). Apostrophes
  // are doubled so that a text cannot end its own literal. A JELLEG outside 0 to Count - 1 matches
  // no pair and gives null.
  for (int i = 0; i < PartnerJelleg::Count; ++i)
    s += QStringLiteral(", %1, '%2'").arg(i).arg(PartnerJelleg::Nev(i).replace(u'\'', QStringLiteral("''")));
  return s + QStringLiteral(") as varchar(40)) as JELLEG_NEV");
}

const QStringList &Tdm_PARTNER::PartnerColumns()
{
  // Feeds the insert and the update statement; a column missing here is shown by the select but
  // never saved. Joined columns must stay out, as they do not belong to PARTNEREK. Each piece but
  // the last ends with a space, without which two names would fuse at the break.
  static const QStringList c = QStringLiteral(
      "PARTNER_ID CEG_ID PTYPE NEV2 ROVIDNEV NEV EMAIL WEB TELEFON1 TELEFON2 TELEFON3 TELEFAX1 TELEFAX2 TELEFAX3 "
      "SZAMLATIPUS PENZNEM_ID ADOSZAM EUADOSZAM CSOPADOSZAM ADOAZONOSITO PARTNERTIPUS_ID MEGJEGYZES KEDVEZMENY "
      "HIRLEVEL FKVSZ_VEVO FKVSZ_SZALLITO FKVSZ_KOLTSEG FKVSZ_ARBEVETEL TOROLT HITELKERET BONUS AKCIO_VISIBLE "
      "UZLETLANC_ID PARTNERKOD SZALLITOKOD FIZETESIMOD_ID CEGJEGYZEKSZAM VALLIGSZAM VPID_SZAM ADOZASIFORMA_ID "
      "PENZFORGALMI ADOSZAM_IDEGEN PK_NEV PK_ADOSZAM PK_ORSZAG_ID PK_IRSZAM PK_HELYSEG PK_UTCA PK_KOZTERJELLEG_ID "
      "PK_HAZSZAM PK_EPULET PK_LEPCSOHAZ PK_EMELET PK_AJTO NAVUSERLOGIN NAVUSERPASSWORD NAVUSERSIGNPASS "
      "NAVUSEREXCHANGEPASS NAVALLINVOICESEND NAVADOSZAM JELLEG KEPVISELO")
                                 .split(u' ');
  return c;
}

QString Tdm_PARTNER::FullCim(const QString &AUtca, const QString &AKozter, const QString &AHazszam,
                             const QString &AEpulet, const QString &ALepcsohaz, const QString &AEmelet,
                             const QString &AAjto)
{
  // Same rule as the SQL text above, and the two must change together. "Fő", "utca", "12", "B",
  // "2", "3", "4" give "Fő utca 12 B 2 lh. 3/4".
  QString s = AUtca.trimmed();
  auto add = [&s](const QString &APart, const QString &ASuffix = QString()) {
    if (!APart.trimmed().isEmpty())
      s += u' ' + APart.trimmed() + ASuffix;
  };
  add(AKozter);
  add(AHazszam);
  add(AEpulet);
  add(ALepcsohaz, QStringLiteral(" lh."));
  add(AEmelet);
  // The door follows the floor after a slash; with no floor it gets a space, so "Fő utca 12" and
  // door "4" give "Fő utca 12 4".
  if (!AAjto.trimmed().isEmpty())
    s += (AEmelet.trimmed().isEmpty() ? QStringLiteral(" ") : QStringLiteral("/")) + AAjto.trimmed();
  // With an empty street the first part added leaves a leading space, removed here.
  return s.trimmed();
}

Tdm_PARTNER::Tdm_PARTNER(QObject *AOwner)
    : QObject(AOwner), FParams(std::make_unique<zef::TzefSQLCommonParams>()),
      FPartner(QStringLiteral("tr_PARTNER"), QStringLiteral("uds_Partner"), partnerSelect(), QStringLiteral("PARTNER_ID"))
{
  Build();
}

Tdm_PARTNER::Tdm_PARTNER(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FParams(std::make_unique<zef::TzefSQLCommonParams>()),
      FPartner(QStringLiteral("tr_PARTNER"), QStringLiteral("uds_Partner"), partnerSelect(), QStringLiteral("PARTNER_ID"),
               AController)
{
  Build();
}

Tdm_PARTNER::~Tdm_PARTNER()
{
  if (dm_PARTNER == this)
    dm_PARTNER = nullptr;
}

// Creates a query on the partner's controller, common parameters and transaction. Sharing the
// transaction for reading and writing lets a detail see a partner row that is posted but not yet
// committed, and both are committed or rolled back together. FPartner must exist before this is
// called.
std::unique_ptr<zef::TzefFiredacQuery> Tdm_PARTNER::Detail(const QString &AName, const QString &ASQL,
                                                           const QString &AKey)
{
  auto q = std::make_unique<zef::TzefFiredacQuery>(AName, FPartner.Query->Controller());
  q->SetCommonParams(FParams.get());
  q->SetSQL(ASQL);
  q->KeyFields = AKey;
  q->Transaction = FPartner.Transaction.get();
  q->UpdateTransaction = FPartner.Transaction.get();
  return q;
}

// Writes a new partner before its first detail row, which refers to it by key. A partner being
// edited or just browsed is left alone. If the post is refused, the exception also stops the
// insert of the detail that asked for it.
void Tdm_PARTNER::PostPartnerIfInserting()
{
  if (FPartner.Query->State() == zef::TDataSetState::dsInsert)
    FPartner.Query->Post();
}

void Tdm_PARTNER::Build()
{
  // Creation consumes the presets.
  FPartnerTipus = PartnerTipus;
  // Cleared at once, so that a preset meant for this instance does not filter the next one.
  PartnerTipus = 0;
  FOnlyAdoszammentes = OnlyAdoszammentesMaganszemely;
  OnlyAdoszammentesMaganszemely = false;
  if (FOnlyAdoszammentes)
    FPartnerTipus = 0;

  FParams->SetMasterParams(ShellSQLStore().CommonParams());
  // The value that the TIPUS condition below compares against.
  FParams->Parameters().Add(QStringLiteral("PARTNERTIPUS"), Variant(FPartnerTipus));

  zef::TzefFiredacQuery &p = *FPartner.Query;
  p.SetCommonParams(FParams.get());
  p.SetSQL(partnerSelect() + QStringLiteral("where P.CEG_ID = :CURRENT_CEG_ID order by P.NEV"));
  // Deleted partners are hidden at first; SetTOROLT switches this condition.
  p.Conditions().Add(QStringLiteral("ACTIVE"), QStringLiteral("(P.TOROLT = 0)"), true);
  // A partner stays if it shares at least one bit with the mask. With mask 4, PTYPE 5 gives 4 and
  // is kept, while PTYPE 3 gives 0 and is dropped. With mask 0 nothing would pass, so the
  // condition is active only for a positive mask.
  p.Conditions().Add(QStringLiteral("TIPUS"), QStringLiteral("(bin_and(P.PTYPE, :PARTNERTIPUS) > 0)"),
                     !FOnlyAdoszammentes && FPartnerTipus > 0);
  p.Conditions().Add(QStringLiteral("OnlyAdoszammentesMaganszemely"),
                     QStringLiteral("(P.ADOSZAM is null and P.EUADOSZAM is null and P.CSOPADOSZAM is null and "
                                    "P.ADOSZAM_IDEGEN is null and P.CEGJEGYZEKSZAM is null and P.VALLIGSZAM is null "
                                    "and P.JELLEG = 0)"),
                     FOnlyAdoszammentes);
  p.SetSQLInsert(insertSQL(QStringLiteral("PARTNEREK"), PartnerColumns()));
  p.SetSQLModify(modifySQL(QStringLiteral("PARTNEREK"), PartnerColumns(), QStringLiteral("PARTNER_ID")));
  // Deleting never removes the row; it flips the flag, 0 to 1 and 1 to 0.
  p.SetSQLDelete(QStringLiteral("update PARTNEREK\n  set TOROLT = bin_xor(TOROLT, 1)\nwhere PARTNER_ID = :PARTNER_ID"));
  p.SetSQLFetchRow(partnerSelect() + QStringLiteral("where P.PARTNER_ID = :OLD_PARTNER_ID"));
  // Uses details that are created further down, so the partner query must not be opened before
  // Build has finished.
  p.AfterOpen = [this](zef::TzefDataSet &ADS) {
    relaxRequired(ADS, {QStringLiteral("PARTNER_ID"), QStringLiteral("IRSZAM"), QStringLiteral("HELYSEG"),
                        QStringLiteral("UTCA"), QStringLiteral("PARTNERKOD_COMP")});
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("PTYPE")))
      f->OnValidate = [](zef::TzefField &, const Variant &AValue) {
        if (AValue.IsNull() || AValue.IsEmpty() || AValue.AsInteger() < 1)
          ZEF_RAISE(EORVENAException,
                    QStringLiteral("A partner típusok közül az egyiket kötelezően ki kell választani!"));
      };
    // Reconnects the two held details before they are opened, so that they read the rows of the
    // partner now current.
    SyncDetails();
    for (zef::TzefFiredacQuery *d : {FKzpCim.get(), FBankImpAzon.get()})
      if (!d->Active())
        d->Open();
  };
  // Gives a new partner its key at once, so InsertCentralAddress can use it before the partner is
  // posted.
  p.OnNewRecord = [](zef::TzefDataSet &ADS) {
    assignKey(ADS, "PARTNER_ID", "GEN_PARTNER_ID");
    const TFirmConfig &firm = TFirmConfig::Instance();
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(firm.CurrentFirmID));
    // PTYPE must be at least 1 to be posted: a configured type of 4 is used as it is, 0 becomes 1.
    ADS.FieldByName(QStringLiteral("PTYPE")).SetValue(Variant(firm.NewCustomerType > 0 ? firm.NewCustomerType : 1));
    ADS.FieldByName(QStringLiteral("JELLEG")).SetValue(Variant(int16_t(3)));
    for (const char *flag : {"HIRLEVEL", "TOROLT", "PENZFORGALMI", "NAVALLINVOICESEND"})
      ADS.FieldByName(QString::fromLatin1(flag)).SetValue(Variant(int16_t(0)));
    ADS.FieldByName(QStringLiteral("AKCIO_VISIBLE")).SetValue(Variant(int16_t(1)));
  };
  // The field's validation runs when a value is assigned; this repeats the rule for the row as it
  // is about to be written.
  p.BeforePost = [](zef::TzefDataSet &ADS) {
    const Variant t = ADS.FieldByName(QStringLiteral("PTYPE")).Value();
    if (t.IsNull() || t.IsEmpty() || t.AsInteger() < 1)
      ZEF_RAISE(EORVENAException, QStringLiteral("A partner típusok közül az egyiket kötelezően ki kell választani!"));
  };
  p.BeforeDelete = [this](zef::TzefDataSet &ADS) {
    // With deleted partners shown the row stays in the list with its flag flipped.
    if (!TOROLT())
      return;
    ADS.Edit();
    const Variant t = ADS.FieldByName(QStringLiteral("TOROLT")).Value();
    ADS.FieldByName(QStringLiteral("TOROLT")).SetValue(Variant(int16_t(t.AsInteger() == 1 ? 0 : 1)));
    ADS.Post();
    // Ends the delete silently. Without it the delete statement would run after the post and flip
    // the flag a second time: 0 became 1 above and would return to 0.
    ZEF_RAISE(zef::EAbort, QString());
  };
  ds_PARTNER = new zef::TzefDataSource(&p, this);

  // Address rows: the central one (type 4) and the others.
  const QString cimCols = QStringLiteral("PCIM_ID CIMTIPUS_ID PARTNER_ID ") + addressColumns().join(u' ') +
                          QStringLiteral(" EDIKOD MINRENDELESERTEK NYITVATARTAS MEGNEVEZES");
  const QStringList cimColumns = cimCols.split(u' ');
  FKzpCim = Detail(QStringLiteral("uds_KZPCIM"),
                   QStringLiteral("select C.* from PCIMEK C where C.PARTNER_ID = :PARTNER_ID and C.CIMTIPUS_ID = 4"),
                   QStringLiteral("PCIM_ID"));
  // The complement of the central query: the two split the partner's addresses by type 4, so no
  // row appears in both. The joined names are for display and are missing from the written
  // columns.
  FPCim = Detail(QStringLiteral("uds_PCIM"),
                 QStringLiteral("select C.*, T.MEGNEVEZES as CIMTIPUS, O.MEGNEVEZES as ORSZAG, K.MEGNEVEZES as KOZTERJELLEG "
                                "from PCIMEK C join CIMTIPUSOK T on T.CIMTIPUS_ID = C.CIMTIPUS_ID "
                                "left join ORSZAGOK O on O.ORSZAG_ID = C.ORSZAG_ID "
                                "left join KOZTERJELLEGEK K on K.KOZTERJELLEG_ID = C.KOZTERJELLEG_ID "
                                "where C.PARTNER_ID = :PARTNER_ID and C.CIMTIPUS_ID <> 4 order by C.PCIM_ID"),
                 QStringLiteral("PCIM_ID"));
  // The type, country and public-space names come from joins, so they are read again once the
  // row's ids may have changed.
  FPCim->RefreshAfterPost = true;
  for (zef::TzefFiredacQuery *q : {FKzpCim.get(), FPCim.get()}) {
    const bool central = q == FKzpCim.get();
    q->SetSQLInsert(insertSQL(QStringLiteral("PCIMEK"), cimColumns));
    q->SetSQLModify(modifySQL(QStringLiteral("PCIMEK"), cimColumns, QStringLiteral("PCIM_ID")));
    q->SetSQLDelete(QStringLiteral("delete from PCIMEK where PCIM_ID = :OLD_PCIM_ID"));
    q->AfterOpen = [](zef::TzefDataSet &ADS) {
      relaxRequired(ADS, {QStringLiteral("PCIM_ID"), QStringLiteral("CIMTIPUS"), QStringLiteral("ORSZAG"),
                          QStringLiteral("KOZTERJELLEG")});
    };
    q->BeforeInsert = [this, q](zef::TzefDataSet &) {
      // Conditional, unlike in the other details, because a central address may have to be
      // appended while its partner is still unposted.
      if (q->MasterSourceOptions.AutoPostMaster)
        PostPartnerIfInserting();
    };
    q->OnNewRecord = [this, central](zef::TzefDataSet &ADS) {
      assignKey(ADS, "PCIM_ID", "GEN_PCIM_ID");
      ADS.FieldByName(QStringLiteral("PARTNER_ID")).SetValue(FPartner.Query->FieldByName(QStringLiteral("PARTNER_ID")).Value());
      // The type decides which of the two queries shows the row after it is read again, so each
      // query starts its rows with a type of its own side.
      ADS.FieldByName(QStringLiteral("CIMTIPUS_ID")).SetValue(Variant(central ? KozpontiCimTipus : SzamlazasiCimTipus));
      // The same id as Tdm_ORSZAG::ProtectedID, the home country.
      ADS.FieldByName(QStringLiteral("ORSZAG_ID")).SetValue(Variant(14));
    };
    // Ties the query to the current partner, whose key fills :PARTNER_ID in the select.
    q->SetMasterSource(FPartner.Query.get(), QStringLiteral("PARTNER_ID"));
  }
  ds_KZPCIM = new zef::TzefDataSource(FKzpCim.get(), this);
  ds_PCIM = new zef::TzefDataSource(FPCim.get(), this);

  const QStringList kapcsCols = QStringLiteral(
      "PKAPCSOLATTARTO_ID PARTNER_ID NEV ORSZAG_ID IRSZAM HELYSEG UTCA KOZTERJELLEG_ID HAZSZAM EPULET LEPCSOHAZ EMELET "
      "AJTO MEGSZOLITAS TELEFON1 TELEFON2 TELEFON3 TELEFAX1 TELEFAX2 TELEFAX3 EMAIL WEB MEGJEGYZES FENYKEP")
                                    .split(u' ');
  FKapcsolattarto = Detail(QStringLiteral("uds_KAPCSOLATTARTO"),
                           QStringLiteral("select * from PKAPCSOLATTARTOK where PARTNER_ID = :PARTNER_ID order by NEV"),
                           QStringLiteral("PKAPCSOLATTARTO_ID"));
  FKapcsolattarto->SetSQLInsert(insertSQL(QStringLiteral("PKAPCSOLATTARTOK"), kapcsCols));
  FKapcsolattarto->SetSQLModify(modifySQL(QStringLiteral("PKAPCSOLATTARTOK"), kapcsCols, QStringLiteral("PKAPCSOLATTARTO_ID")));
  FKapcsolattarto->SetSQLDelete(QStringLiteral("delete from PKAPCSOLATTARTOK where PKAPCSOLATTARTO_ID = :OLD_PKAPCSOLATTARTO_ID"));
  // The contact refers to its partner by key, so a new partner has to be written first.
  FKapcsolattarto->BeforeInsert = [this](zef::TzefDataSet &) { PostPartnerIfInserting(); };
  FKapcsolattarto->AfterOpen = [](zef::TzefDataSet &ADS) { relaxRequired(ADS, {QStringLiteral("PKAPCSOLATTARTO_ID")}); };
  FKapcsolattarto->OnNewRecord = [this](zef::TzefDataSet &ADS) {
    assignKey(ADS, "PKAPCSOLATTARTO_ID", "GEN_PKAPCSOLATTARTO_ID");
    ADS.FieldByName(QStringLiteral("PARTNER_ID")).SetValue(FPartner.Query->FieldByName(QStringLiteral("PARTNER_ID")).Value());
  };
  FKapcsolattarto->SetMasterSource(FPartner.Query.get(), QStringLiteral("PARTNER_ID"));
  ds_KAPCSOLATTARTO = new zef::TzefDataSource(FKapcsolattarto.get(), this);

  // Contacts of the current firm's partners and of partners without a firm, leaving out deleted
  // partners. It has no master source, so it does not follow the current partner.
  FAllContacts = Detail(QStringLiteral("uds_ALLCONTACTS"),
                        QStringLiteral("select K.PKAPCSOLATTARTO_ID, K.PARTNER_ID, K.NEV, P.NEV as PNEV, K.HELYSEG, "
                                       "(select TELEFON from SP_CONCAT_TELEFON(K.TELEFON1, K.TELEFON2, K.TELEFON3)) as TELEFON, "
                                       "K.EMAIL from PKAPCSOLATTARTOK K join PARTNEREK P on P.PARTNER_ID = K.PARTNER_ID "
                                       "where (P.CEG_ID is null or P.CEG_ID = :CURRENT_CEG_ID) and P.TOROLT = 0 "
                                       "order by K.NEV"),
                        QStringLiteral("PKAPCSOLATTARTO_ID"));
  FAllContacts->ReadOnly = true;
  ds_ALLCONTACTS = new zef::TzefDataSource(FAllContacts.get(), this);

  const QStringList bankCols = QStringLiteral("PBANKSZAMLA_ID PARTNER_ID BANK BANKSZAMLASZAM_GIRO BANKSZAMLASZAM_IBAN "
                                              "SWIFTCODE MEGNEVEZES PENZNEM_ID D_EFAULT")
                                   .split(u' ');
  // BANKSZAMLASZAM is one display text for either kind of number. GIRO wins when both are filled;
  // otherwise the text starts with "IBAN: ", even if that number is missing.
  FBankszamla = Detail(QStringLiteral("uds_BANKSZAMLA"),
                       QStringLiteral("select B.*, cast(iif(nullif(trim(B.BANKSZAMLASZAM_GIRO), '') is not null, "
                                      "'GIRO: ' || trim(B.BANKSZAMLASZAM_GIRO), 'IBAN: ' || coalesce(B.BANKSZAMLASZAM_IBAN, '')) "
                                      "as varchar(40)) as BANKSZAMLASZAM from PBANKSZAMLAK B where B.PARTNER_ID = :PARTNER_ID "
                                      "order by B.BANKSZAMLASZAM_GIRO"),
                       QStringLiteral("PBANKSZAMLA_ID"));
  // The display text is computed by the select, so the row is read back after saving to show the
  // new number.
  FBankszamla->RefreshAfterPost = true;
  FBankszamla->SetSQLInsert(insertSQL(QStringLiteral("PBANKSZAMLAK"), bankCols));
  FBankszamla->SetSQLModify(modifySQL(QStringLiteral("PBANKSZAMLAK"), bankCols, QStringLiteral("PBANKSZAMLA_ID")));
  FBankszamla->SetSQLDelete(QStringLiteral("delete from PBANKSZAMLAK where PBANKSZAMLA_ID = :OLD_PBANKSZAMLA_ID"));
  FBankszamla->AfterOpen = [](zef::TzefDataSet &ADS) {
    relaxRequired(ADS, {QStringLiteral("PBANKSZAMLA_ID"), QStringLiteral("BANKSZAMLASZAM")});
  };
  FBankszamla->BeforeInsert = [this](zef::TzefDataSet &) { PostPartnerIfInserting(); };
  FBankszamla->OnNewRecord = [this](zef::TzefDataSet &ADS) {
    assignKey(ADS, "PBANKSZAMLA_ID", "GEN_PBANKSZAMLA_ID");
    ADS.FieldByName(QStringLiteral("PARTNER_ID")).SetValue(FPartner.Query->FieldByName(QStringLiteral("PARTNER_ID")).Value());
    ADS.FieldByName(QStringLiteral("D_EFAULT")).SetValue(Variant(int16_t(0)));
  };
  FBankszamla->BeforePost = [](zef::TzefDataSet &ADS) {
    zef::TzefField &iban = ADS.FieldByName(QStringLiteral("BANKSZAMLASZAM_IBAN"));
    if (iban.Value().AsString().size() == 2) // a bare country code
      iban.SetValue(Variant::Null());
    // Tested after the IBAN has been cleaned: an account with just "HU" becomes null above and is
    // refused here, whereas in the other order it would pass.
    if (isBlank(ADS.FieldByName(QStringLiteral("BANKSZAMLASZAM_GIRO")).Value()) && isBlank(iban.Value()))
      ZEF_RAISE(EORVENAException, QStringLiteral("A GIRO vagy az IBAN bankszámlák közül legalább az egyiket adja meg!"));
  };
  FBankszamla->SetMasterSource(FPartner.Query.get(), QStringLiteral("PARTNER_ID"));
  ds_BANKSZAMLA = new zef::TzefDataSource(FBankszamla.get(), this);

  // Both statements are loaded once here; BeforePost below picks one for each row.
  FKedvezmenyIns = ShellSQLStore().GetSQL(QStringLiteral("Partner\\pkedvezmeny_ins"));
  FKedvezmenyDel = ShellSQLStore().GetSQL(QStringLiteral("Partner\\pkedvezmeny_del"));
  // Lists every discount not deleted, not just the partner's own; VALASZTOTT is 1 where a link row
  // exists and 0 where it does not.
  FKedvezmenyek = Detail(QStringLiteral("uds_KEDVEZMENYEK"),
                         QStringLiteral("select K.KEDVEZMENY_ID, K.MEGNEVEZES, K.KEDVEZMENYSZAZ as MERTEKE, cast(:PARTNER_ID as integer) as PID, "
                                        "cast(iif(exists(select 1 from P_KEDVEZMENYEK PK where PK.PARTNER_ID = :PARTNER_ID "
                                        "and PK.KEDVEZMENY_ID = K.KEDVEZMENY_ID), 1, 0) as smallint) as VALASZTOTT "
                                        "from KEDVEZMENYEK K where K.TOROLT = 0 order by K.MEGNEVEZES"),
                         QStringLiteral("KEDVEZMENY_ID"));
  // Ticking a discount edits a listed row instead of inserting one, so the new partner is posted
  // from the edit event.
  FKedvezmenyek->BeforeEdit = [this](zef::TzefDataSet &) { PostPartnerIfInserting(); };
  // Swaps the update statement before each post: VALASZTOTT 1 runs the one that adds the link,
  // anything else the one that deletes it.
  FKedvezmenyek->BeforePost = [this](zef::TzefDataSet &ADS) {
    // Only the link row is written, never the discount itself.
    FKedvezmenyek->SetSQLModify(ADS.FieldByName(QStringLiteral("VALASZTOTT")).Value().AsInteger() == 1 ? FKedvezmenyIns
                                                                                                   : FKedvezmenyDel);
  };
  FKedvezmenyek->SetMasterSource(FPartner.Query.get(), QStringLiteral("PARTNER_ID"));
  ds_KEDVEZMENYEK = new zef::TzefDataSource(FKedvezmenyek.get(), this);

  const QStringList impCols = QStringLiteral("BANKIMPAZON_ID CEG_ID PARTNER_ID BANKIMPAZON KOZLEMENY").split(u' ');
  FBankImpAzon = Detail(QStringLiteral("uds_BankImpAzon"),
                        QStringLiteral("select * from PARTNER_BANKIMPAZON where PARTNER_ID = :PARTNER_ID order by BANKIMPAZON"),
                        QStringLiteral("BANKIMPAZON_ID"));
  FBankImpAzon->RefreshAfterPost = true;
  FBankImpAzon->SetSQLInsert(insertSQL(QStringLiteral("PARTNER_BANKIMPAZON"), impCols));
  FBankImpAzon->SetSQLModify(modifySQL(QStringLiteral("PARTNER_BANKIMPAZON"), impCols, QStringLiteral("BANKIMPAZON_ID")));
  FBankImpAzon->SetSQLDelete(QStringLiteral("delete from PARTNER_BANKIMPAZON where BANKIMPAZON_ID = :OLD_BANKIMPAZON_ID"));
  FBankImpAzon->AfterOpen = [](zef::TzefDataSet &ADS) {
    relaxRequired(ADS, {QStringLiteral("BANKIMPAZON_ID")});
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("BANKIMPAZON")))
      f->SetDisplayLabel(QStringLiteral("Azonosító név"));
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("KOZLEMENY")))
      f->SetDisplayLabel(QStringLiteral("Közlemény töredék"));
  };
  FBankImpAzon->BeforeInsert = [this](zef::TzefDataSet &) { PostPartnerIfInserting(); };
  FBankImpAzon->OnNewRecord = [this](zef::TzefDataSet &ADS) {
    assignKey(ADS, "BANKIMPAZON_ID", "GEN_BANKIMPAZON_ID");
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(TFirmConfig::Instance().CurrentFirmID));
    ADS.FieldByName(QStringLiteral("PARTNER_ID")).SetValue(FPartner.Query->FieldByName(QStringLiteral("PARTNER_ID")).Value());
  };
  // Two checks guard an identifier: one of its two fields must be filled, and the lookup must find
  // no existing match.
  FBankImpAzon->BeforePost = [](zef::TzefDataSet &ADS) {
    const Variant nev = ADS.FieldByName(QStringLiteral("BANKIMPAZON")).Value();
    const Variant kozl = ADS.FieldByName(QStringLiteral("KOZLEMENY")).Value();
    if (isBlank(nev) && isBlank(kozl))
      ZEF_RAISE(EORVENAException, QStringLiteral("A két mezőből legalább az egyik megadása kötelező!"));
    auto *q = static_cast<zef::TzefFiredacQuery *>(&ADS);
    // Runs in the row's own transaction, so identifiers posted earlier but not yet committed are
    // seen as well.
    std::unique_ptr<zef::TzefDataSet> other = ShellSQLStore().ExecSQLResult(
        QStringLiteral("Partner\\check_BankImpAzon"), false,
        {QStringLiteral("BANKIMPAZON_ID"), QStringLiteral("BANKIMPAZON"), QStringLiteral("KOZLEMENY")},
        {ADS.FieldByName(QStringLiteral("BANKIMPAZON_ID")).Value(), nev, kozl},
        static_cast<QObject *>(q->Transaction));
    // A match refuses the post and names the partner that has the identifier, as "name (code)". A
    // partner flagged deleted blocks it too, and the added word explains why the user may not find
    // that partner in the list.
    if (other && !other->IsEmpty()) {
      other->First();
      QString msg = QStringLiteral("Létező banki import azonosító: ") + other->FieldByName(QStringLiteral("NEV")).Value().AsString() +
                    QStringLiteral(" (") + other->FieldByName(QStringLiteral("PARTNERKOD")).Value().AsString() + u')';
      if (other->FieldByName(QStringLiteral("TOROLT")).Value().AsInteger() == 1)
        msg += QStringLiteral(" TÖRÖLT!");
      ZEF_RAISE(EORVENAException, msg);
    }
  };
  FBankImpAzon->SetMasterSource(FPartner.Query.get(), QStringLiteral("PARTNER_ID"));
  ds_BANKIMPAZON = new zef::TzefDataSource(FBankImpAzon.get(), this);
  // Re-reading both detail sets on every row made fetching the whole list many times
  // slower than the list itself; they are held while the partner scrolls.
  FDetailTimer = new QTimer(this);
  FDetailTimer->setSingleShot(true);
  // An interval of 0 fires when control returns to the event loop. A loop that walks through 1000
  // partners without returning there causes one re-read at the end, not 1000.
  FDetailTimer->setInterval(0);
  connect(FDetailTimer, &QTimer::timeout, this, [this] { SyncDetails(); });
  // Before the move, so the details are already cut off when the current partner changes.
  p.BeforeScroll = [this](zef::TzefDataSet &) { HoldDetails(); };

  for (const auto &[source, name] : {std::pair{ds_PARTNER, "ds_PARTNER"}, {ds_KZPCIM, "ds_KZPCIM"}, {ds_PCIM, "ds_PCIM"},
                                     {ds_KAPCSOLATTARTO, "ds_KAPCSOLATTARTO"}, {ds_ALLCONTACTS, "ds_ALLCONTACTS"},
                                     {ds_BANKSZAMLA, "ds_BANKSZAMLA"}, {ds_KEDVEZMENYEK, "ds_KEDVEZMENYEK"},
                                     {ds_BANKIMPAZON, "ds_BANKIMPAZON"}})
    source->setObjectName(QString::fromLatin1(name));
  if (!dm_PARTNER)
    dm_PARTNER = this;
}

void Tdm_PARTNER::SetAllTypes(bool AValue)
{
  // Turning the filter back on has an effect only if the instance was created with a type;
  // otherwise the mask is 0 and would empty the list.
  FPartner.Query->Conditions().SetActive(QStringLiteral("TIPUS"), !AValue && FPartnerTipus > 0);
}

// The reverse of the ACTIVE condition: true means deleted partners are shown too. BeforeDelete
// relies on it to choose how a delete is carried out.
bool Tdm_PARTNER::TOROLT() const { return !FPartner.Query->Conditions().GetActive(QStringLiteral("ACTIVE")); }

void Tdm_PARTNER::SetTOROLT(bool AValue) { FPartner.Query->Conditions().SetActive(QStringLiteral("ACTIVE"), !AValue); }

// Cuts the two details off once, however many scrolls follow, and restarts the timer on each. The
// flag keeps the disabling and the enabling paired.
void Tdm_PARTNER::HoldDetails()
{
  if (!FDetailsHeld) {
    FKzpCim->DisableMasterSource();
    FBankImpAzon->DisableMasterSource();
    FDetailsHeld = true;
  }
  FDetailTimer->start();
}

// Ends the hold started by HoldDetails and does nothing when there is none. Callers that need the
// details for the current partner call it directly instead of waiting for the timer.
void Tdm_PARTNER::SyncDetails() const
{
  if (!FDetailsHeld)
    return;
  // Cleared before the reconnecting, so that a nested call made while the details re-read returns
  // at once.
  FDetailsHeld = false;
  FDetailTimer->stop();
  FKzpCim->EnableMasterSource();
  FBankImpAzon->EnableMasterSource();
}

void Tdm_PARTNER::InsertCentralAddress()
{
  // A held detail may still show the previous partner's address, so it has to follow the new row
  // before its state is examined.
  SyncDetails();
  zef::TzefFiredacQuery &c = *FKzpCim;
  // Acts only for a partner being inserted, and not if the address row is already being edited, so
  // a repeated call adds no second central address.
  if (FPartner.Query->State() != zef::TDataSetState::dsInsert || c.IsEditing())
    return;
  // The partner's key comes from its generator on the new row, so the address can take it
  // before the partner is posted.
  AppendDetailBeforeMasterPost(c);
}

void Tdm_PARTNER::SetDefault()
{
  zef::TzefFiredacQuery &b = *FBankszamla;
  // The statement needs the key of a current account; without one there is nothing to mark.
  if (!b.Active() || b.IsEmpty())
    return;
  zef::TzefDatabaseController *c = b.Controller();
  if (!c->IsTransactionActive(tr_PARTNER()))
    c->StartTransaction(tr_PARTNER());
  ShellSQLStore().ExecSQL(QStringLiteral("Partner\\pbankszamladefault_upd"), false, {QStringLiteral("PBANKSZAMLA_ID")},
                          {b.FieldByName(QStringLiteral("PBANKSZAMLA_ID")).Value()}, tr_PARTNER(), false);
  // The statement changes the table behind the query's back, so the rows are read again to show
  // the new default.
  b.Refresh();
}

// Runs the group statement over the keys in chunks within one transaction: either every chunk
// takes effect or none does. Returns the number of statements run, not of partners; an empty list
// gives 0 without touching the database.
int Tdm_PARTNER::GroupDelete(const std::vector<int> &APartnerIDs)
{
  if (APartnerIDs.empty())
    return 0;
  zef::TzefDatabaseController *c = FPartner.Query->Controller();
  zef::TzefTransaction *tr = tr_PARTNER();
  // A transaction already open is used as it is, so changes pending in it are committed or rolled
  // back along with the group.
  if (!c->IsTransactionActive(tr))
    c->StartTransaction(tr);
  int statements = 0;
  try {
    // Keys reach the statement as bound integer parameters, never as text.
    const QString base = ShellSQLStore().GetSQL(QStringLiteral("Partner\\groupdelete"));
    // Each statement takes at most GroupChunk keys; std::min shortens the last one, so it has no
    // unused parameters.
    for (size_t from = 0; from < APartnerIDs.size(); from += GroupChunk) {
      const size_t to = std::min(APartnerIDs.size(), from + size_t(GroupChunk));
      QStringList names, placeholders;
      QList<Variant> values;
      for (size_t i = from; i < to; ++i) {
        // Numbering restarts with every chunk: its first key is ID0, and three keys give ":ID0,
        // :ID1, :ID2" in place of the statement's %1.
        const QString n = QStringLiteral("ID%1").arg(i - from);
        names << n;
        placeholders << u':' + n;
        values << Variant(APartnerIDs[i]);
      }
      ShellSQLStore().ExecSQL(base.arg(placeholders.join(QStringLiteral(", "))), true, names, values, tr, false);
      ++statements;
    }
    c->CommitTransaction(tr, false);
  } catch (...) {
    if (c->IsTransactionActive(tr))
      c->RollbackTransaction(tr, false);
    // Passed on after the rollback, so the caller learns that nothing was changed.
    throw;
  }
  // Read again after the commit, as the statements bypassed the query; a closed list is left
  // closed.
  if (FPartner.Query->Active())
    FPartner.Query->Refresh();
  return statements;
}
