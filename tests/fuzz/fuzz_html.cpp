// The HTML parser (every tag, attribute, form, link, table and meta tag it collects).
#include "fuzzinput.h"
#include "zef/ui/zefhtmlparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  if (size == 0)
    return 0;
  Refusable([&] {
    zef::TzefHTMLParser parser;
    parser.ParseMethod = (data[0] & 1) ? zef::TzefHTMLParseMethod::pmAll : zef::TzefHTMLParseMethod::pmTagsOnly;
    parser.IncludeClosingTags = data[0] & 2;
    parser.Parse(Text(data + 1, size - 1));
    (void)parser.SelectSingleTag(QStringLiteral("html/body/table"));
  });
  return 0;
}
