#pragma once
// The default remark and footer of a new document, built from the firm's templates and
// the document's properties, and the folder text the option pages show.
#include "zef/common/variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <set>

// The document properties that choose the default texts, in their stored order.
enum class TCommentAndFooterDataFlag : int { cfNone, cfKp, cfUtalasos, cfProforma, cfEU, cfExport, cfFAD };
using TCommentAndFooterDataFlags = std::set<TCommentAndFooterDataFlag>;

// The parameters of the two statements: BIZTIPUS (1 invoice, 2 delivery note) and the six
// property bits (the bit, or -1 when the document lacks the property).
void BizonylatSzovegParams(int AKind, const TCommentAndFooterDataFlags &AFlags, QStringList &ANames,
                           QList<zef::Variant> &AValues);
// AKind 0 invoice, 1 delivery note; Null when no template applies.
zef::Variant GetBizonylatMegjegyzes(int AKind, const TCommentAndFooterDataFlags &AFlags);
zef::Variant GetBizonylatFooter(int AKind, const TCommentAndFooterDataFlags &AFlags);
// The folder as it is shown: the components of APath joined, ending with the separator;
// the path exactly as given when a component does not exist. With AShowFirst false the
// first component is copied as written.
QString GetShellDisplayPath(const QString &APath, bool AShowFirst);
