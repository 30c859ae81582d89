/*
 * Joins the active WHERE fragments of a query into one text and pushes it to the owner. A change
 * of a condition's state or text reports to the list, which rebuilds the text at once unless an
 * update is open. Updates nest by a counter, and only the outermost end rebuilds. Each condition
 * keeps a plain pointer back to its list, through which it opens updates and reports.
 */
#include "zefqueryconditions.h"

#include "sqltextutils.h"
#include "zefselectparser.h"
#include "zefsqlcommonparams.h"
#include "zef/common/zefexception.h"

namespace zef {

// ---- TzefQueryCondition ----------------------------------------------------------------

void TzefQueryCondition::SetActive(bool AValue)
{
  if (FActive == AValue)
    return;
  FActive = AValue;
  if (FCollection)
    FCollection->changed();
}

void TzefQueryCondition::SetSQLPart(const QStringList &AValue)
{
  // A part that could close the parentheses it is put in would escape the other
  // conditions; it is refused before it is stored.
  const QString text = sqltext::TrimBlanks(AValue.join(QStringLiteral("\r\n")));
  if (!text.isEmpty())
    TZefSelectParser::CheckFragment(text);
  FSQLPart = AValue;
  if (FCollection)
    FCollection->changed();
}

void TzefQueryCondition::SetSQLPart(const QString &AText)
{
  // Only CR LF separates lines here; a lone LF stays inside its line, so joining with CR LF gives
  // the same text back.
  SetSQLPart(AText.split(QStringLiteral("\r\n")));
}

void TzefQueryCondition::Assign(const TzefQueryCondition &ASource)
{
  // The open update turns the two setters' changes into a single rebuild. DisableAutoControl keeps
  // its own value.
  if (FCollection)
    FCollection->BeginUpdate();
  SetActive(ASource.FActive);
  FName = ASource.FName;
  SetSQLPart(ASource.FSQLPart);
  if (FCollection)
    FCollection->EndUpdate();
}

// ---- TzefQueryConditions ---------------------------------------------------------------

TzefQueryCondition *TzefQueryConditions::Add()
{
  // The list holds pointers, so the returned condition stays valid while the list grows; Delete or
  // Clear ends its life.
  FItems.push_back(std::make_unique<TzefQueryCondition>(this));
  changed();
  return FItems.back().get();
}

TzefQueryCondition *TzefQueryConditions::Add(const QString &AName, const QString &ASQLPart, bool AActive)
{
  BeginUpdate();
  TzefQueryCondition *c = Add();
  c->SetName(AName);
  c->SetSQLPart(ASQLPart);
  c->SetActive(AActive);
  EndUpdate();
  return c;
}

void TzefQueryConditions::Delete(int AIndex)
{
  if (AIndex < 0 || AIndex >= Count())
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Condition index %1 out of range").arg(AIndex));
  FItems.erase(FItems.begin() + AIndex);
  changed();
}

void TzefQueryConditions::Clear()
{
  FItems.clear();
  changed();
}

TzefQueryCondition *TzefQueryConditions::Items(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Condition index %1 out of range").arg(AIndex));
  return FItems[size_t(AIndex)].get();
}

// With duplicate names the first one added wins, here and in the calls by name that rely on this
// lookup.
TzefQueryCondition *TzefQueryConditions::GetItemByName(const QString &AName) const
{
  for (const auto &c : FItems)
    if (sqltext::SameText(c->Name(), AName))
      return c.get();
  return nullptr;
}

bool TzefQueryConditions::GetActive(const QString &AName) const
{
  const TzefQueryCondition *c = GetItemByName(AName);
  if (!c)
    ZEF_RAISE(EZEFException, QStringLiteral("Query condition %1 not found").arg(AName));
  return c->Active();
}

void TzefQueryConditions::SetActive(const QString &AName, bool AValue)
{
  TzefQueryCondition *c = GetItemByName(AName);
  if (!c)
    ZEF_RAISE(EZEFException, QStringLiteral("Query condition %1 not found").arg(AName));
  c->SetActive(AValue);
}

void TzefQueryConditions::DisableAll()
{
  for (const auto &c : FItems)
    c->SetActive(false);
}

void TzefQueryConditions::EndUpdate()
{
  // An end without a matching begin does nothing, so the counter never drops below zero.
  if (FUpdateCount > 0 && --FUpdateCount == 0)
    ProcessParts();
}

void TzefQueryConditions::ApplyParamControl(const TzefSQLCommonParams &AParams)
{
  BeginUpdate();
  for (const auto &c : FItems) {
    if (c->DisableAutoControl())
      continue;
    const TzefSQLParam *p = AParams.GetitemByname(c->Name());
    // A condition without a controlling parameter of its name keeps the state it has.
    if (p && p->ControlCondtion())
      c->SetActive(p->ConditionActive());
  }
  EndUpdate();
}

void TzefQueryConditions::changed()
{
  if (FUpdateCount == 0)
    ProcessParts();
}

void TzefQueryConditions::ProcessParts()
{
  // EndUpdate lowers the counter to zero before calling here, otherwise this test would stop its
  // own rebuild.
  if (FUpdateCount > 0 || (FOwner && FOwner->GetComponentState().Designing))
    return;
  QString text;
  for (const auto &c : FItems) {
    if (!c->Active())
      continue;
    if (!text.isEmpty())
      text += QStringLiteral("\r\nand ");
    // The parentheses keep an "or" inside its part: "A=1 or B=2" and "C=3" give "(A=1 or B=2)",
    // then "and (C=3)" on the next line.
    text += u'(' + sqltext::CloseLineComment(sqltext::TrimBlanks(c->SQLPart().join(QStringLiteral("\r\n")))) + u')';
  }
  // Stored before the owner is called, so ConditionSQL already returns the new text during that
  // call. With no active condition the text is empty and is still handed over.
  FConditionSQL = text;
  if (FOwner)
    FOwner->SetConditionSQL(text);
}

} // namespace zef
