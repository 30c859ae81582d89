/*
 * Builds up the item list: without a merge name it just appends, with one it scans from the front,
 * and the first match absorbs the new amounts.
 */
#include "feladastetellist.h"

namespace {
bool Same(const zef::Variant &A, const zef::Variant &B)
{
  // Two nulls match, but null against a value does not, so an item without a code stays apart from
  // one with it.
  if (A.IsNull() || B.IsNull())
    return A.IsNull() && B.IsNull();
  return A.AsString() == B.AsString();
}
} // namespace

TFeladasTetel_List::TFeladasTetel_List(const QString &APileUpItemName)
    : FPileUpItemName(APileUpItemName.trimmed()), FIsPileUp(!FPileUpItemName.isEmpty())
{
}

bool TFeladasTetel_List::CanMerge(const TFeladasTetel &A, const TFeladasTetel &B)
{
  // A weight goes to the statistics line by line: such items stay apart.
  for (const zef::Variant *w : {&A.FBSuly, &A.FNSuly, &B.FBSuly, &B.FNSuly})
    if (!w->IsNull())
      return false;
  return Same(A.FAfaKulcs_ID, B.FAfaKulcs_ID) && A.FIsSzolgaltatas == B.FIsSzolgaltatas &&
         A.FTermek_FKSZ == B.FTermek_FKSZ && Same(A.FBesorolasiRend_ID, B.FBesorolasiRend_ID) &&
         Same(A.FGYKOD_MUNKASZAM_ID, B.FGYKOD_MUNKASZAM_ID) && Same(A.FGYKOD_KOLTSEGHELY_ID, B.FGYKOD_KOLTSEGHELY_ID) &&
         Same(A.FGYKOD_KOLTSEGVISELO_ID, B.FGYKOD_KOLTSEGVISELO_ID);
}

void TFeladasTetel_List::AddOrItemFree(std::unique_ptr<TFeladasTetel> AItem)
{
  if (FIsPileUp)
    for (const auto &e : FItems)
      if (CanMerge(*e, *AItem)) {
        // Net 100 and VAT 27 added to net 200 and VAT 54 leave one item of 300 and 81.
        e->FBrutto = e->FBrutto + AItem->FBrutto;
        e->FNetto = e->FNetto + AItem->FNetto;
        e->FAfa = e->FAfa + AItem->FAfa;
        e->FMegnevezes = FPileUpItemName;
        // The absorbed item is owned by the parameter and is freed on return.
        return;
      }
  FItems.push_back(std::move(AItem));
}
