/*
 * Holds the single parameter object that callers of NOIParams share.
 */
#include "noiparams.h"

TNOIParams &NOIParams()
{
  static TNOIParams instance;
  return instance;
}
