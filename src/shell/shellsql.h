#pragma once

#include "zef/common/variant.h"

#include <QString>
#include <QStringList>

namespace zef {
class TzefSQLGroupedStore;
class TzefSQLCommonParams;
} // namespace zef

// The named-statement store the login, rights and firm-selection units run their
// statements through. The main data module hands its own store over
// (SetShellSQLStore); until then a store of this unit serves, holding the built-in
// statements and a shared-parameter set, over the main controller of the registry.
zef::TzefSQLGroupedStore &ShellSQLStore();
// nullptr goes back to the unit's own store. The store handed in is not owned.
void SetShellSQLStore(zef::TzefSQLGroupedStore *AStore);

// The shared parameters of the shell's store (CURRENT_USER_ID, CURRENT_CEG_ID, ...).
zef::TzefSQLCommonParams &ShellCommonParams();
// Sets a shared parameter, adding it when the set does not have it yet.
void SetShellCommonParam(const QString &AName, const zef::Variant &AValue);
