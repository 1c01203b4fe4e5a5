#pragma once

#include "datacheck.h"

// Every file that the program reads by a fixed name, or that a script or data file names, exists.
class TReferenceCheck : public TCheck {
 public:
  void Run(TDataCheck& data) override;
};
