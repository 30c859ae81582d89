// The posting-side invoice: account sources of the line extensions, grouping by scheme
// group, and the facts of a run's list.

#include "onlineinvoice/queried/orvenaimportinvoice.h"
#include "zef/common/zefexception.h"

#include <gtest/gtest.h>

namespace {

using zef::Currency;

// Adds a line with the same figures in the invoice currency and in HUF. The VAT comes from
// whole-number division, so 1000 at 27 gives 270 and 1270, while 10 at 27 gives 270 / 100 = 2 and
// a gross of 12. The invoice takes ownership, and the returned pointer is only for reaching the
// line.
TImportInvoiceLine *AddOLine(TImportInvoice &AInv, int ANet, int APercent)
{
  auto line = std::make_unique<TImportInvoiceLine>(&AInv);
  line->LineNetAmount = line->LineNetAmountHUF = Currency(ANet);
  line->LineVatAmount = line->LineVatAmountHUF = Currency(ANet * APercent / 100);
  line->LineGrossAmount = line->LineGrossAmountHUF = Currency(ANet + ANet * APercent / 100);
  line->VatPercentage = APercent;
  return AInv.AddLine(std::move(line));
}

} // namespace

TEST(QueriedPostingInvoice, ExtensionLineKeepsDefaultsAndSources)
{
  TOrvenaImportInvoice inv;
  TImportInvoiceLine *line = AddOLine(inv, 1000, 27);
  // Both accounts are in place before the extension is first asked for. The payable VAT account
  // stays unset and must read as null, not as an empty text.
  line->LineNetAccountNumber = zef::Variant(QStringLiteral("511"));
  line->LineVatAccountNumberReclaimable = zef::Variant(QStringLiteral("466"));
  TImportInvoiceExtLine &ext = inv.ExtLine(line);
  // A second call for the same line must give the same object, or what is set through ext would be
  // lost to later callers.
  EXPECT_EQ(&inv.ExtLine(line), &ext);
  EXPECT_EQ(ext.LineNetAccountNumber().AsString(), QStringLiteral("511"));
  EXPECT_EQ(ext.LineVatAccountNumberReclaimable().AsString(), QStringLiteral("466"));
  EXPECT_TRUE(ext.LineVatAccountNumberPayable().IsNull());
  EXPECT_TRUE(ext.IsDefaultValues());
  EXPECT_TRUE(ext.NoiKnowItemID.IsNull());

  ext.NoiKnowItemID = zef::Variant(int32_t(7));
  ext.CalcCsoportID = 42;
  ext.GroupName = QStringLiteral("Áram");
  ext.Schema = QStringLiteral("ÁRAM");
  ext.SetAccNumValuesSchema(0, zef::Variant(QStringLiteral("5121")));
  ext.SetAccNumSources(0, TAccNumSource::accSchema);
  // Writing column 0 goes through to the line itself: its net account changes from 511 to 5121,
  // while the default kept in the extension stays 511.
  ext.SetLineAccNumValues(0, zef::Variant(QStringLiteral("5121")));
  EXPECT_EQ(line->LineNetAccountNumber.AsString(), QStringLiteral("5121"));
  EXPECT_FALSE(ext.IsDefaultValues());

  // Takes back what the scheme supplied: the item, the group id and name and the scheme's account.
  // The source mark and the default account survive, so the default can still be restored
  // afterwards.
  ext.DeleteSchemaData();
  EXPECT_TRUE(ext.NoiKnowItemID.IsNull());
  EXPECT_EQ(ext.CalcCsoportID, 0);
  EXPECT_TRUE(ext.GroupName.isEmpty());
  EXPECT_TRUE(ext.GetAccNumValuesSchema(0).IsNull());
  EXPECT_EQ(ext.GetAccNumSources(0), TAccNumSource::accSchema); // the caller resets sources
  EXPECT_EQ(ext.GetAccNumValuesDefault(0).AsString(), QStringLiteral("511"));
}

// The account columns are addressed by index. -1 and 4 lie just outside the range 0 to 3, and
// reading them must raise rather than return a null value.
TEST(QueriedPostingInvoice, BadColumnIndexIsADevelopError)
{
  TOrvenaImportInvoice inv;
  TImportInvoiceExtLine &ext = inv.ExtLine(AddOLine(inv, 10, 27));
  for (int index : {-1, 4}) {
    try {
      ext.GetLineAccNumValues(index);
      // Reached only when nothing was raised; the index in the message tells which end of the
      // range let the call through.
      ADD_FAILURE() << index;
    } catch (const zef::Exception &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Develop error"));
    }
  }
  // An extension without a line can be constructed, but writing an account through it raises.
  // Index 2 is within the range, so it is the absent line that is reported, with the index in the
  // text.
  TImportInvoiceExtLine orphan(nullptr);
  try {
    orphan.SetLineAccNumValues(2, zef::Variant(QStringLiteral("1")));
    ADD_FAILURE();
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Develop error (FLine = nil) Index: 2"));
  }
}

// Four lines of one VAT rate give two groups. Lines a and b have no scheme group and add up to
// 1000 + 2000 = 3000; c carries scheme group 9 and stays apart although its rate is the same. The
// zero line neither opens a third group nor changes a sum.
TEST(QueriedPostingInvoice, SchemeGroupsNeverMerge)
{
  TOrvenaImportInvoice inv;
  inv.Direction = TInvoiceDirection::idInBound;
  ASSERT_NE(inv.GroupLines(), nullptr); // there from construction on
  TImportInvoiceLine *a = AddOLine(inv, 1000, 27);
  TImportInvoiceLine *b = AddOLine(inv, 2000, 27);
  TImportInvoiceLine *c = AddOLine(inv, 3000, 27);
  TImportInvoiceLine *zero = AddOLine(inv, 0, 27);
  inv.ExtLine(zero);
  TImportInvoiceExtLine &ec = inv.ExtLine(c);
  ec.CalcCsoportID = 9;
  ec.GroupName = QStringLiteral("Rezsi");

  // Besides building the groups, this writes the group's name and description back to the line
  // extensions, including those of a and b, which had no name before.
  inv.CreateGroupLines(NOIAllLineGroupCodes());
  ASSERT_EQ(inv.GroupLines()->Count(), 2);
  // The groups come in the order of their first lines, so index 0 is that of a and b and index 1
  // that of c.
  const auto groups = inv.GroupLines()->Values();
  EXPECT_EQ(groups[0]->LineDescription, QStringLiteral("Beszerzés (27%)"));
  EXPECT_EQ(groups[0]->LineNetAmount, Currency(3000));
  EXPECT_EQ(groups[1]->LineDescription, QStringLiteral("Rezsi (27%)"));
  EXPECT_EQ(inv.ExtLine(a).GroupName, QStringLiteral("Beszerzés"));
  EXPECT_EQ(inv.ExtLine(b).GroupDesc, QStringLiteral("Beszerzés (27%)"));
  EXPECT_EQ(ec.GroupDesc, QStringLiteral("Rezsi (27%)"));

  // Without criteria the scheme group alone still separates the lines.
  inv.CreateGroupLines({});
  // Still 2 and not 4: a new grouping replaces the former one, which is why the values are fetched
  // again instead of using the earlier list. With no criteria the rate also drops out of the
  // description.
  ASSERT_EQ(inv.GroupLines()->Count(), 2);
  EXPECT_EQ(inv.GroupLines()->Values()[1]->LineDescription, QStringLiteral("Rezsi"));
}

TEST(QueriedPostingInvoice, ListFactsAndKnownPartners)
{
  TOrvenaImportInvoiceList list;
  list.VevoSzamlak = true;
  // Adds an invoice owned by the list, with the two facts the list's questions depend on: the
  // customer and where the gross account came from.
  auto add = [&](int ACustomer, TAccNumSource ASource) {
    TOrvenaImportInvoice *inv = list.Add(std::make_unique<TOrvenaImportInvoice>(&list));
    inv->CustomerID = ACustomer;
    inv->GrossAccNumSource = ASource;
    EXPECT_EQ(inv->Owner(), &list);
  };
  add(1, TAccNumSource::accUser);
  EXPECT_FALSE(list.IsMany_AccNumSource_NotDefault());
  EXPECT_FALSE(list.IsMany_AccNumSource_NotPartner(1)); // a single invoice, whatever its source
  add(2, TAccNumSource::accPartner);
  EXPECT_TRUE(list.IsMany_AccNumSource_NotDefault());
  add(1, TAccNumSource::accDefault);
  add(2, TAccNumSource::accPartner);
  // Customer 1 now has two invoices, with sources accUser and accDefault, neither from the
  // partner. Both invoices of customer 2 have accPartner, so the same question is false there.
  EXPECT_TRUE(list.IsMany_AccNumSource_NotPartner(1));
  EXPECT_FALSE(list.IsMany_AccNumSource_NotPartner(2));

  auto partner = std::make_unique<TKnowPartner>(5, zef::Variant(QStringLiteral("311")),
                                                zef::Variant(QStringLiteral("454")),
                                                zef::Variant(QStringLiteral("511")),
                                                zef::Variant(QStringLiteral("911")), QStringLiteral("hint"));
  EXPECT_TRUE(partner->Fizetesimod_ID.IsNull());
  // The flag picks the side: true reads the customer accounts, 311 gross and 911 net, and false
  // the supplier ones, 454 gross and the cost account for net.
  EXPECT_EQ(partner->GetFKVSZ_Brutto(list.VevoSzamlak).AsString(), QStringLiteral("311"));
  EXPECT_EQ(partner->GetFKVSZ_Netto(list.VevoSzamlak).AsString(), QStringLiteral("911"));
  EXPECT_EQ(partner->GetFKVSZ_Brutto(false).AsString(), QStringLiteral("454"));
  // The setter follows the same choice as the getter, so with false the net account lands in
  // FKVSZ_Koltseg and replaces 511.
  partner->SetFKVSZ_Netto(false, zef::Variant(QStringLiteral("52")));
  EXPECT_EQ(partner->FKVSZ_Koltseg.AsString(), QStringLiteral("52"));
  // The partner is handed over to the list under its own id, 5; the local pointer is empty from
  // here on.
  list.KnowPartners()[5] = std::move(partner);
  EXPECT_EQ(list.KnowPartners().size(), 1u);
}
