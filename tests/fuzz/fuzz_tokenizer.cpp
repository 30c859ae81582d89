// The general tokenizer, from a text and from a stream, walked to its end.
#include "fuzzinput.h"
#include "zef/common/zeftokenizer.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  const auto walk = [](zef::TzefTokenizer &t) {
    int guard = 0;
    // The guard ends the walk after 999,999 tokens, so a tokenizer that never reports the end of
    // its input cannot loop here for ever.
    while (t.GetNextToken() != zef::ttEOF && ++guard < 1000000) {
      (void)t.TokenStr();
      (void)t.PeekToken(1);
      (void)t.IsKeyword();
    }
  };
  zef::TzefTokenizer text;
  Refusable([&] {
    text.Tokenize(Text(data, size));
    walk(text);
  });
  zef::TzefTokenizer stream;
  QByteArray bytes = Bytes(data, size);
  // QBuffer works on the array it is pointed at, so bytes has to stay alive until the walk is
  // over.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  Refusable([&] {
    stream.Tokenize(buffer, {zef::ttSP, zef::ttNL, zef::ttLINE_COMMENT, zef::ttBLOCK_COMMENT});
    walk(stream);
  });
  return 0;
}
