#pragma once
// The e-mail body templates: each firm may keep its own template of a kind, otherwise the
// common template of the kind (a row without a firm) applies. Bodies are HTML with the
// merge-field marks of mailmerge.h. The invoice template's merge fields.
#include "zef/common/variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefMemTable;
class TzefTransaction;
} // namespace zef

class TTemplate
{
public:
  TTemplate() = delete;
  enum class TTemplateType : int { ttInvoice };
  // The stored kind number: the ordinal plus 1.
  static int ToKind(TTemplateType AType) { return int(AType) + 1; }
  static TTemplateType FromKind(int AKind) { return TTemplateType(AKind - 1); }
  static QString TypeText(TTemplateType AType);
  static QList<TTemplateType> Types() { return {TTemplateType::ttInvoice}; }
};

// The routines run on AController (null: the program's main controller). With a
// transaction they run in it and leave it open; without one, reads use the controller's
// default and writes a transaction of their own, committed.

// The firm's row of the kind, else the common row (a null sub-kind matches any); empty
// when there is neither.
void GetTemplateText(int ACegID, int AKind, const zef::Variant &ASubKind, QString &OText,
                     zef::TzefTransaction *ATransaction = nullptr, zef::TzefDatabaseController *AController = nullptr);
void GetTemplateTextByType(int ACegID, TTemplate::TTemplateType AType, const zef::Variant &ASubKind, QString &OText,
                           zef::TzefTransaction *ATransaction = nullptr,
                           zef::TzefDatabaseController *AController = nullptr);
void GetSzamlaTemplateText(int ACegID, TTemplate::TTemplateType AType, zef::TzefTransaction *ATransaction, QString &OText,
                           zef::TzefDatabaseController *AController = nullptr);
// The common row's text of the kind.
void GetDefaultTemplateText(TTemplate::TTemplateType AType, const zef::Variant &ASubKind, QString &OText,
                            zef::TzefTransaction *ATransaction = nullptr,
                            zef::TzefDatabaseController *AController = nullptr);
// Stores the firm's own text (ACegID -1: the current firm). A Null or blank text, or one
// equal to the common text, removes the firm's own row; otherwise it is updated or made.
void SetTemplateText(int AKind, const zef::Variant &ASubKind, const zef::Variant &AText, int ACegID,
                     zef::TzefTransaction *ATransaction = nullptr, zef::TzefDatabaseController *AController = nullptr);
void SetTemplateTextByType(TTemplate::TTemplateType AType, const zef::Variant &ASubKind, const zef::Variant &AText,
                           int ACegID, zef::TzefTransaction *ATransaction = nullptr,
                           zef::TzefDatabaseController *AController = nullptr);
// The active firms' keys.
QList<int> GetAllFirmID(zef::TzefTransaction *ATransaction = nullptr, zef::TzefDatabaseController *AController = nullptr);

// One item per kind: the display text, with the kind number beside it.
void FillTemplateTypeList(QStringList &AList, QList<int> &AKinds);

// The merge fields of the invoice template as an open, empty memory table; none for
// another kind.
std::unique_ptr<zef::TzefMemTable> CreateSzamlaTemplateFields(TTemplate::TTemplateType AType);
