#pragma once
// The statement editor's lookups in the firm's database: the partner of a line, its ledger
// accounts, the year's default partner accounts, a binding number's currency and the open
// invoices a narrative names. The wizard and every other writer of a statement share them.
#include <functional>

class IBankFeladasEnv;
class TFeladasConfig;
class TUtalasEditor;
namespace zef {
class TzefDatabaseController;
}

void ConnectUtalasEditor(TUtalasEditor &AEditor, IBankFeladasEnv &AEnv, zef::TzefDatabaseController &ADatabase,
                         int ACegID, std::function<TFeladasConfig &()> AConfig);
