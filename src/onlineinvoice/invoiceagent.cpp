/*
 * Resolves the credentials an invoice is sent with. GetItemRestParams picks the firm or the
 * partner from the queue row and hands its id to LoadRestParams, which asks the shared cache first
 * and runs the statement on the thread's connection and transaction when the cache has no entry.
 */
#include "invoiceagent.h"

#include "common/firmsecretcipher.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"

using zef::Variant;

void LoadRestParams(TNOIRestParamsSource ASource, int64_t AID, zef::TzefDatabaseController &ADB,
                    zef::TzefTransaction *ATransaction, const QString &ARestParamsSQL, TRestParams &ARestParams)
{
  // Cleared first, so an id without a row ends with cleared parameters, not with those of the
  // previous item.
  ARestParams.Clear();
  if (const std::optional<TRestParams> cached = NOIRestParamsCache().Find(ASource, AID)) {
    ARestParams = *cached;
    return;
  }
  // TBL_ID tells the statement which kind of ID it gets: 1 for a partner, 0 for a firm.
  zef::TzefDataSetPtr ds =
      ADB.ExecSQLResult(ARestParamsSQL, {QStringLiteral("TBL_ID"), QStringLiteral("ID")},
                        {Variant(ASource == TNOIRestParamsSource::Partner ? 1 : 0), Variant(AID)}, ATransaction);
  if (!ds->IsEmpty()) {
    ds->First();
    const TFirmSecretCipher cipher;
    const auto text = [&](const char *AName) { return ds->FieldByName(QString::fromLatin1(AName)).Value().AsString(); };
    const auto secret = [&](const char *AName) {
      return cipher.DecryptOrEmpty(text(AName), TFirmSecretLegacyForm::lfPlain);
    };
    ARestParams.UserName = text("NOI_USERLOGIN").trimmed();
    ARestParams.UserPassword = secret("NOI_USERPASSWORD");
    ARestParams.UserTAXNumber = text("NOI_REGADOSZAM").trimmed();
    ARestParams.UserSignKey = secret("NOI_USERSIGNPASS");
    ARestParams.UserExchangeKey = secret("NOI_USEREXCHANGEPASS");
  }
  // An empty result stays out of the cache, so the next call queries the database again.
  if (!ARestParams.IsEmpty())
    NOIRestParamsCache().Add(ASource, AID, ARestParams);
}

void TInvoiceAgentThread::GetItemRestParams(const zef::TzefDataSet &AItem, TRestParams &ARestParams)
{
  const Variant self = AItem.FieldByName(QStringLiteral("ONSZAMLA")).Value();
  // A null or empty ONSZAMLA counts as not self-billed, and so does a value other than 1.
  const bool selfBilled = !self.IsNull() && !self.IsEmpty() && self.AsInteger() == 1;
  const char *key = selfBilled ? "PARTNER_ID" : "CEG_ID";
  LoadRestParams(selfBilled ? TNOIRestParamsSource::Partner : TNOIRestParamsSource::Firm,
                 AItem.FieldByName(QString::fromLatin1(key)).Value().AsInt64(), *ThreadDB(), ProcessTR(), SQL().RestParams,
                 ARestParams);
}
