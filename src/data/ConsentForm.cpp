/*
 * Forwards the request to a static Java method, passing no arguments.
 */
#include "data/ConsentForm.h"

#include "engine/platform/java/JavaBridge.h"

namespace quelmar {

void ConsentForm::show() { engine::java::callStaticVoid("com/quelmar/consent/ConsentFormHelper", "show", {}); }

}  // namespace quelmar
