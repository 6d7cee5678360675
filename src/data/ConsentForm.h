#pragma once
// The privacy consent form of the Java part.

namespace quelmar {

class ConsentForm {
public:
  // Asks the Java part to show the form; whether it does is its decision.
  static void show();
};

}  // namespace quelmar
