// Scripts that act on the page as a user would, shared by the shell tests
// that drive it through WebKit's WebDriver.
#pragma once

#include <string>

#include "framework/json.h"

namespace qv::test {

// For execute_async: fills in the sign-in form and sends it, answering true;
// false while the sign-in form is not shown.
inline std::string sign_in_form_script(const std::string& email, const std::string& password) {
  return R"JS(
const done = arguments[arguments.length - 1];
const email = document.querySelector('input[type=email]');
const password = document.querySelector('input[autocomplete=current-password]');
if (location.pathname !== '/login' || !email || !password) return done(false);
const type = (input, value) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, value);
  input.dispatchEvent(new Event('input', { bubbles: true }));
};
type(email, )JS" +
         fw::Json(email).dump() + R"JS();
type(password, )JS" +
         fw::Json(password).dump() + R"JS();
email.form.requestSubmit();
done(true);
)JS";
}

}  // namespace qv::test
