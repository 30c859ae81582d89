// The outside postings' XML reader: any document parsed (or refused with its reason), then
// every path of both formats' header and partner tables selected on the root and on each
// document node, as the postings walk them.
#include "fuzzinput.h"
#include "postings-external/feladasxmldoc.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  static const QStringList paths = {
      "szamlak/export_datuma", "import_bizonylatok/exportxml_verzio", "fejlec/szlasorszam", "fejlec/bizonylat_kelte",
      "vevo/cim/iranyitoszam", "partner/cim/orszag_kod", "partner/bank/bankszamlaszam_giro", "nem_kotelezo/penznem",
      "zaradekok/ford_ado", "/szamlak", "//szamla", "a//b", "/", ""};
  TFeladasXMLDocument doc;
  if (!doc.LoadXML(Bytes(data, size))) {
    (void)doc.ParseErrorText();
    return 0;
  }
  const TFeladasXMLNode root = doc.Root();
  for (const QString &p : paths)
    (void)root.TextOf(p);
  for (const char *list : {"//szamlak/szamla", "//import_bizonylatok/bizonylat"})
    for (const TFeladasXMLNode &n : root.SelectNodes(QString::fromLatin1(list))) {
      for (const QString &p : paths)
        (void)n.SelectSingleNodeText(p);
      for (const TFeladasXMLNode &c : n.ChildElements(QStringLiteral("tetel_gazdesemcsoport")))
        (void)c.ChildElements(QStringLiteral("tetel")).size();
    }
  return 0;
}
