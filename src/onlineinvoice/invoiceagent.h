#pragma once
// The program's sending agent: an invoice goes with its firm's credentials, a self-billed
// one (issued by the customer in the supplier's name) with its partner's.

#include "custominvoiceagent.h"
#include "noirestparamscache.h"

// The credentials of a firm or partner through the process-wide cache; read with the
// "OnlineSzamla\RestParams" statement when not cached, the stored secrets decrypted.
// Only complete credentials are cached.
void LoadRestParams(TNOIRestParamsSource ASource, int64_t AID, zef::TzefDatabaseController &ADB,
                    zef::TzefTransaction *ATransaction, const QString &ARestParamsSQL, TRestParams &ARestParams);

class TInvoiceAgentThread : public TCustomInvoiceAgentThread
{
public:
  using TCustomInvoiceAgentThread::TCustomInvoiceAgentThread;

protected:
  void GetItemRestParams(const zef::TzefDataSet &AItem, TRestParams &ARestParams) override;
};
