/*
 * Holds the one shared test function, installed through the returned reference.
 */
#include "ptgxmltest.h"

TPtgXmlFileTest &PtgXmlFileTest()
{
  static TPtgXmlFileTest test;
  return test;
}
