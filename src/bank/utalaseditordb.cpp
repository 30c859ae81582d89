/*
 * Hooks a statement editor up to the firm's database by filling its lookup callbacks, so that the
 * editing rules themselves need no SQL. Each callback runs its query when the editor calls it and
 * keeps no result between calls. Most go to a named query; the default accounts come from the
 * configuration, and a known partner's open items from the posting environment.
 */
#include "utalaseditordb.h"

#include "bankfeladasenv.h"
#include "banksql.h"
#include "partnerid.h"
#include "utalaseditor.h"

#include "common/feladasconfig.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"

#include <algorithm>

using zef::Variant;

void ConnectUtalasEditor(TUtalasEditor &AEditor, IBankFeladasEnv &AEnv, zef::TzefDatabaseController &ADatabase,
                         int ACegID, std::function<TFeladasConfig &()> AConfig)
{
  // The callbacks outlive this call and hold the database and the environment by plain pointer, so
  // both must live as long as the editor may still look something up.
  zef::TzefDatabaseController *db = &ADatabase;
  const int ceg = ACegID;
  AEditor.FindPartner = [db, ceg](const QString &ANev, const QString &AEmail, const QString &ASzamla,
                                  const QString &AKozlemeny, TPartnerID &AResult) {
    return TBankPartnerIdentifier(db, ceg).FindPartner(ANev, AEmail, ASzamla, AKozlemeny, AResult);
  };
  // A partner without a record gives back an untouched TPartnerFkvsz, not an error.
  AEditor.PartnerFkvsz = [db, ceg](int APartnerID) {
    TPartnerFkvsz f;
    zef::TzefDataSetPtr ds = BankNamedResult(*db, ceg, QStringLiteral("Partner\\partnerfkvsz_sel"),
                                             {QStringLiteral("PARTNER_ID")}, {Variant(APartnerID)});
    if (!ds->IsEmpty()) {
      ds->First();
      f.FKVSZ_VEVO = ds->FieldByName(QStringLiteral("FKVSZ_VEVO")).Value();
      f.FKVSZ_SZALLITO = ds->FieldByName(QStringLiteral("FKVSZ_SZALLITO")).Value();
    }
    return f;
  };
  // The configuration is fetched anew at each call, so a lookup sees the one in force then, not
  // the one at connection time.
  AEditor.DefaultFkvsz = [AConfig](bool AHUF) {
    TFeladasConfig &cfg = AConfig();
    TPartnerFkvsz f;
    f.FKVSZ_VEVO = Variant(AHUF ? cfg.Partner->Vevo->Belfoldi->FkvszHUF : cfg.Partner->Vevo->Belfoldi->FkvszDEV);
    f.FKVSZ_SZALLITO = Variant(AHUF ? cfg.Partner->Szallito->Belfoldi->FkvszHUF : cfg.Partner->Szallito->Belfoldi->FkvszDEV);
    return f;
  };
  AEditor.KotesszamPenznem = [db, ceg](const QString &ASzamla, int APartnerID, int AJelleg) -> std::optional<int> {
    zef::TzefDataSetPtr ds = BankNamedResult(
        *db, ceg, QStringLiteral("Konyveles\\getpenznemid"),
        {QStringLiteral("IN_SZAMLASZAM"), QStringLiteral("IN_TYPE"), QStringLiteral("IN_PARTNER_ID"),
         QStringLiteral("IN_FSZJELLEG")},
        {Variant(ASzamla), Variant(0), Variant(APartnerID), Variant(int16_t(AJelleg))});
    // No invoice found and a currency that is not numeric, such as null, both come back as none.
    if (ds->IsEmpty())
      return std::nullopt;
    ds->First();
    const Variant v = ds->Fields(0).Value();
    return v.IsNumeric() ? std::optional<int>(v.AsInteger()) : std::nullopt;
  };
  AEditor.KozlemenySzamlak = [env = &AEnv, db, ceg](const QString &AKozlemeny, std::optional<int> APartnerID, int AJelleg) {
    std::vector<std::pair<int, QString>> found;
    // With a partner given the narrative is not looked at here: all open items are returned, and
    // the caller has to match them against the text. The sort puts longer numbers first, so
    // "2024/15" comes before "2024/1", and equal lengths keep their order.
    if (APartnerID) {
      // The partner's open items, as the split reads them.
      for (const TRendezetlenTetel &t : env->Rendezetlen(*APartnerID, AJelleg))
        found.emplace_back(*APartnerID, t.Szamlaszam.trimmed());
      std::stable_sort(found.begin(), found.end(),
                       [](const auto &a, const auto &b) { return a.second.size() > b.second.size(); });
      return found;
    }
    // Without a partner the query does the matching and sets the order. It gets only the first 400
    // characters of the narrative, so a number standing later is not found.
    zef::TzefDataSetPtr ds = BankNamedResult(*db, ceg, QStringLiteral("Bank\\kozlemenyszamla"),
                                             {QStringLiteral("KOZLEMENY"), QStringLiteral("FSZJELLEG")},
                                             {Variant(AKozlemeny.left(400)), Variant(int16_t(AJelleg))});
    for (ds->First(); !ds->Eof(); ds->Next())
      found.emplace_back(ds->Fields(0).AsInteger(), ds->Fields(1).AsString());
    return found;
  };
}
