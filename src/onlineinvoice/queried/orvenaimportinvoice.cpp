/*
 * Keeps, for each invoice line, the four account numbers with their origin, and merges lines into
 * group lines for posting. An extension reads and writes the accounts of the line it points to,
 * and holds the default and scheme values beside them. CreateGroupLines reads the scheme group
 * from the extensions, so these must be filled in before it is called; it writes the resulting
 * description back to them. The list owns the invoices and answers whether several of them depart
 * from the default or partner account.
 */
#include "orvenaimportinvoice.h"

#include "zef/common/zefexception.h"

// The defaults are a snapshot of the line's accounts at this moment; later changes to the line do
// not alter them, so create the extension before assigning other accounts. Without a line they are
// null.
TImportInvoiceExtLine::TImportInvoiceExtLine(TImportInvoiceLine *ALine) : FLine(ALine)
{
  DeleteSchemaData();
  for (int i = 0; i < 4; ++i) {
    FDefault[i] = ALine ? ALine->AccountNumber(i) : zef::Variant::Null();
    FSource[i] = TAccNumSource::accDefault;
  }
}

void TImportInvoiceExtLine::CheckIndex(int AIndex)
{
  if (AIndex < 0 || AIndex > 3)
    ZEF_RAISE(zef::Exception, QStringLiteral("Develop error"));
}

TAccNumSource TImportInvoiceExtLine::GetAccNumSources(int AIndex) const
{
  CheckIndex(AIndex);
  return FSource[AIndex];
}

void TImportInvoiceExtLine::SetAccNumSources(int AIndex, TAccNumSource AValue)
{
  CheckIndex(AIndex);
  FSource[AIndex] = AValue;
}

const zef::Variant &TImportInvoiceExtLine::GetAccNumValuesDefault(int AIndex) const
{
  CheckIndex(AIndex);
  return FDefault[AIndex];
}

void TImportInvoiceExtLine::SetAccNumValuesDefault(int AIndex, const zef::Variant &AValue)
{
  CheckIndex(AIndex);
  FDefault[AIndex] = AValue;
}

const zef::Variant &TImportInvoiceExtLine::GetAccNumValuesSchema(int AIndex) const
{
  CheckIndex(AIndex);
  return FSchema[AIndex];
}

void TImportInvoiceExtLine::SetAccNumValuesSchema(int AIndex, const zef::Variant &AValue)
{
  CheckIndex(AIndex);
  FSchema[AIndex] = AValue;
}

// Reading without a line gives null, while SetLineAccNumValues raises, because a written account
// would be lost.
zef::Variant TImportInvoiceExtLine::GetLineAccNumValues(int AIndex) const
{
  CheckIndex(AIndex);
  return FLine ? FLine->AccountNumber(AIndex) : zef::Variant::Null();
}

void TImportInvoiceExtLine::SetLineAccNumValues(int AIndex, const zef::Variant &AValue)
{
  CheckIndex(AIndex);
  if (!FLine)
    ZEF_RAISE(zef::Exception, QStringLiteral("Develop error") + QStringLiteral(" (FLine = nil) Index: ") +
                                  QString::number(AIndex));
  FLine->AccountNumber(AIndex) = AValue;
}

// Judges by the sources, not the values: an account marked accUser counts as changed even if it
// equals the default.
bool TImportInvoiceExtLine::IsDefaultValues() const
{
  for (TAccNumSource s : FSource)
    if (s != TAccNumSource::accDefault)
      return false;
  return true;
}

// The line's own accounts are not touched, even those taken from the scheme. With CalcCsoportID
// back at 0 the line falls under the default group at the next CreateGroupLines.
void TImportInvoiceExtLine::DeleteSchemaData()
{
  NoiKnowItemID = zef::Variant::Null();
  CalcCsoportID = 0;
  GroupName.clear();
  GroupDesc.clear();
  Schema.clear();
  FSchema.fill(zef::Variant::Null());
}

// For a partner without a known payment method, which is stored as null.
TKnowPartner::TKnowPartner(int AID, const zef::Variant &AFKVSZ_Vevo, const zef::Variant &AFKVSZ_Szallito,
                           const zef::Variant &AFKVSZ_Koltseg, const zef::Variant &AFKVSZ_Arbevetel,
                           const QString &AInfoHint)
    : TKnowPartner(AID, AFKVSZ_Vevo, AFKVSZ_Szallito, AFKVSZ_Koltseg, AFKVSZ_Arbevetel, zef::Variant::Null(), AInfoHint)
{
}

TKnowPartner::TKnowPartner(int AID, const zef::Variant &AFKVSZ_Vevo, const zef::Variant &AFKVSZ_Szallito,
                           const zef::Variant &AFKVSZ_Koltseg, const zef::Variant &AFKVSZ_Arbevetel,
                           const zef::Variant &AFizetesimod_ID, const QString &AInfoHint)
    : ID(AID), FKVSZ_Vevo(AFKVSZ_Vevo), FKVSZ_Szallito(AFKVSZ_Szallito), FKVSZ_Koltseg(AFKVSZ_Koltseg),
      FKVSZ_Arbevetel(AFKVSZ_Arbevetel), Fizetesimod_ID(AFizetesimod_ID), InfoHint(AInfoHint)
{
}

TOrvenaImportInvoice::TOrvenaImportInvoice(TOrvenaImportInvoiceList *AOwner) : FOwner(AOwner) { EnsureGroupLines(); }

TOrvenaImportInvoice::~TOrvenaImportInvoice() { FExtLines.clear(); }

// The map is keyed by the line's address, so an entry is valid only as long as that line exists.
// The lookup inserts an empty slot for a new line, which is filled at once.
TImportInvoiceExtLine &TOrvenaImportInvoice::ExtLine(TImportInvoiceLine *ALine)
{
  std::unique_ptr<TImportInvoiceExtLine> &ext = FExtLines[ALine];
  if (!ext)
    ext = std::make_unique<TImportInvoiceExtLine>(ALine);
  return *ext;
}

void TOrvenaImportInvoice::CreateGroupLines(const TLineGroupCodes &ACodes)
{
  TImportInvoiceGroupLines &groups = EnsureGroupLines();
  // Starts from nothing, since a second call would otherwise add the same amounts again.
  groups.Clear();
  // A line with zero gross amount joins no group, and its extension keeps the GroupDesc it had.
  for (const auto &line : Lines()) {
    if (line->LineGrossAmount == zef::Currency())
      continue;
    TImportInvoiceExtLine &ext = ExtLine(line.get());
    QString text = QString::number(ext.CalcCsoportID);
    const QString fields = line->GroupCodeText(ACodes);
    // The separator keeps the scheme group and the fields apart: group 1 with fields "2" gives
    // "1|2" and cannot be mistaken for group 12. Without codes the group number alone is the key.
    if (!ACodes.IsEmpty())
      text += u'|' + fields;
    const QString key = NOIGroupKeyHash(text);
    TCustomImportInvoiceLine *group = groups.Find(key);
    if (group) {
      group->AddAmounts(*line);
    } else {
      // The first line with a new key supplies the group fields and the description, for example
      // "Name (desc)", or just "Name" when the codes give no text.
      auto made = std::make_unique<TCustomImportInvoiceLine>(this);
      made->CopyGroupFieldsFrom(*line);
      if (ext.CalcCsoportID == 0)
        ext.GroupName = DefaultGroupName();
      const QString desc = line->GetGroupDesc(ACodes);
      made->LineDescription = ext.GroupName + (desc.isEmpty() ? QString() : QStringLiteral(" (") + desc + u')');
      group = groups.Add(key, std::move(made));
    }
    ext.GroupDesc = group->LineDescription;
  }
}

// The returned pointer stays valid while the vector grows, because only the owning pointers move,
// not the invoices.
TOrvenaImportInvoice *TOrvenaImportInvoiceList::Add(std::unique_ptr<TOrvenaImportInvoice> AInvoice)
{
  TOrvenaImportInvoice *result = AInvoice.get();
  FItems.push_back(std::move(AInvoice));
  return result;
}

// Stops at the second hit: sources accDefault, accUser, accPartner give true at the third invoice.
// Items that are not TOrvenaImportInvoice are passed over.
bool TOrvenaImportInvoiceList::IsMany_AccNumSource_NotDefault() const
{
  int count = 0;
  for (const auto &item : FItems)
    if (const auto *inv = dynamic_cast<const TOrvenaImportInvoice *>(item.get()))
      if (inv->GrossAccNumSource != TAccNumSource::accDefault && ++count >= 2)
        return true;
  return false;
}

// An account still at accDefault counts here too, as it is not the partner's. For one partner,
// accUser, accPartner, accDefault give true.
bool TOrvenaImportInvoiceList::IsMany_AccNumSource_NotPartner(int ACustomerID) const
{
  int count = 0;
  for (const auto &item : FItems)
    if (const auto *inv = dynamic_cast<const TOrvenaImportInvoice *>(item.get()))
      if (inv->CustomerID == ACustomerID && inv->GrossAccNumSource != TAccNumSource::accPartner && ++count >= 2)
        return true;
  return false;
}
