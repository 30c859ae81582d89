/*
 * Registers the names of seven option enums and builds the Hungarian text and code tables that go
 * with them and with other numbered kinds. Each table is a function returning a reference to a
 * constant list that is created on its first call, so nothing is built at program start and no
 * call order is needed. A caller turns a number into a text by indexing: prBase is 2, and
 * PriceTexts().at(2) is "Törzs ár". The link between enum, name and text is position alone, so an
 * entry may only be added or moved in step in all the lists concerned.
 */
#include "common_consts.h"

// The names must stand in the order of the enumerators in the header, since only their place ties
// them to a value: "prLowest" is 0, "prOrder" 1, "prBase" 2. A swapped pair would still compile
// and give each value the other's name.
ZEF_DEFINE_ENUM(TPrice, "common_consts", "prLowest", "prOrder", "prBase")
ZEF_DEFINE_ENUM(TChangeRatedate, "common_consts", "rdKelte", "rdTeljeites")
ZEF_DEFINE_ENUM(TKerekitesHibasAfaEseten, "common_consts", "khaNone", "khaNetto", "khaAfa")
ZEF_DEFINE_ENUM(TKonyvelesDatuma, "common_consts", "kdUtoljaraRogzitett", "kdRogzitesNapja",
                "kdUtoljaraRogzitettKonyveles")
ZEF_DEFINE_ENUM(TPettyCashPrintFormat, "common_consts", "pfEgesz", "pfSoronkenti")
ZEF_DEFINE_ENUM(TKerekitesiMod, "common_consts", "kmTetelenkent", "kmVegosszesen")
ZEF_DEFINE_ENUM(TPenzeszkozErtekelesiMod, "common_consts", "pemNone", "pemFIFO", "pemSulyozottAtlagar")

namespace common_consts {

// The function-local static is initialized once, even when threads race for the first call, and
// later calls return the same list. Callers may therefore keep the reference while the program
// runs. The variadic part lets the entries, commas included, pass straight into the initializer
// list.
#define ORVENA_TEXTS(Name, ...)                                                              \
  const QStringList &Name()                                                                  \
  {                                                                                          \
    static const QStringList l{__VA_ARGS__};                                                 \
    return l;                                                                                \
  }

// Tables describing one kind run in parallel: index 2 gives "EX" in InvoiceKindCodes and "Export
// számla" in InvoiceKindNames. InvoiceVariantCodes needs its first entry to hold the place of
// "Normál"; without it "ST" would move from "Stornó" to "Normál". The repeated labels in
// PartnerKindNameLabels are needed too, one for each of the five partner kinds. MonthNames starts
// at 0, so month 3 is found at index 2.
ORVENA_TEXTS(PriceTexts, QStringLiteral("Legkedvezőbb"), QStringLiteral("Sorrend szerinti"), QStringLiteral("Törzs ár"))
ORVENA_TEXTS(PriceDescriptions,
             QStringLiteral("A partner mindíg a legkedvezőbb áron kapja a terméket. Kivétel ez alól, ha csak "
                            "egyedi ára van a terméknek, mert akkor egyedi áron kapja"),
             QStringLiteral("A partner előre meghatározott ár sorrendben kapja a terméket. Sorrend: Egyéni akció; "
                            "Globális akció; Egyedi ár; Törzs ár"),
             QStringLiteral("A partner fix, törzs áron kapja a terméket."))
ORVENA_TEXTS(ChangeRateDateTexts, QStringLiteral("Bizonylat kelte"), QStringLiteral("Teljesítés ideje"))
ORVENA_TEXTS(KerekitesHibasAfaEsetenTexts, QStringLiteral("Nincs"), QStringLiteral("Nettó tételre"),
             QStringLiteral("Áfa tételre"))
ORVENA_TEXTS(KonyvelesDatumaTexts, QStringLiteral("Naplónként a legnagyobb"), QStringLiteral("Rögzítés napja szerint"),
             QStringLiteral("Naplónként az utoljára rögzített"))
ORVENA_TEXTS(KerekitesiModTexts, QStringLiteral("Tételenként"), QStringLiteral("Végösszesen"))
ORVENA_TEXTS(PenzeszkozErtekelesiModTexts, QStringLiteral("Nincs"), QStringLiteral("FIFO"),
             QStringLiteral("Súlyozott átlagár"))
ORVENA_TEXTS(MonthNames, QStringLiteral("Január"), QStringLiteral("Február"), QStringLiteral("Március"),
             QStringLiteral("Április"), QStringLiteral("Május"), QStringLiteral("Június"), QStringLiteral("Július"),
             QStringLiteral("Augusztus"), QStringLiteral("Szeptember"), QStringLiteral("Október"),
             QStringLiteral("November"), QStringLiteral("December"))
ORVENA_TEXTS(BookCurrencyNames, QStringLiteral("HUF"), QStringLiteral("FT"), QStringLiteral("FORINT"))
ORVENA_TEXTS(PartnerKindTexts, QStringLiteral("Magánszemély"), QStringLiteral("Adószámos magánszemély"),
             QStringLiteral("Egyéni vállalkozó"), QStringLiteral("Belföldi cég"), QStringLiteral("Egyéb szervezet"))
ORVENA_TEXTS(PartnerKindDescriptions, QStringLiteral("Nem áfaalany (belföldi vagy külföldi) természetes személy."),
             QStringLiteral("Belföldi áfaalany magánszemély."), QStringLiteral("Belföldi egyéni vállalkozó."),
             QStringLiteral("Belföldi áfaalany szervezet."),
             QStringLiteral("Belföldi vagy külföldi NEM áfaalany, külföldi áfaalany NEM természetes személy."))
ORVENA_TEXTS(PartnerKindNameLabels, QStringLiteral("Személy neve:"), QStringLiteral("Személy neve:"),
             QStringLiteral("Személy neve:"), QStringLiteral("Cég neve:"), QStringLiteral("Szervezet név:"))
ORVENA_TEXTS(ProductCodeKindTexts, QStringLiteral("VTSZ/NK"), QStringLiteral("SZJ"), QStringLiteral("TESZOR"))
ORVENA_TEXTS(PartnerSideTexts, QStringLiteral("Vevő"), QStringLiteral("Szállító"), QStringLiteral("Nem folyószámlás"))
ORVENA_TEXTS(SpecialVatKindTexts, QStringLiteral("Import ÁFA"), QStringLiteral("EU ÁFA"),
             QStringLiteral("Fordított adózás"), QStringLiteral("Határozott időtartam"))
ORVENA_TEXTS(InvoiceKindCodes, QStringLiteral("SZ"), QStringLiteral("EU"), QStringLiteral("EX"), QStringLiteral("TV"))
ORVENA_TEXTS(InvoiceKindNames, QStringLiteral("Számla"), QStringLiteral("EU számla"), QStringLiteral("Export számla"),
             QStringLiteral("Távolról nyújtható szolg."))
ORVENA_TEXTS(InvoiceVariantCodes, QString(), QStringLiteral("ST"), QStringLiteral("HE"), QStringLiteral("VA"))
ORVENA_TEXTS(InvoiceVariantNames, QStringLiteral("Normál"), QStringLiteral("Stornó"), QStringLiteral("Helyesbítő"),
             QStringLiteral("Visszárú"))
ORVENA_TEXTS(AccountKindTexts, QStringLiteral("Főszámla"), QStringLiteral("Könyvelhető"))
ORVENA_TEXTS(AccountGroupCodes, QStringLiteral("M"), QStringLiteral("E"))
ORVENA_TEXTS(AccountGroupNames, QStringLiteral("Mérleg"), QStringLiteral("Eredmény"))

#undef ORVENA_TEXTS

QString NoDefaultPrinterText()
{
  // Returned by value, unlike the lists; the literal's characters are compiled into the program,
  // so a call allocates no text.
  return QStringLiteral("Nincs alapértelmezett nyomtató kiválasztva!");
}

} // namespace common_consts
