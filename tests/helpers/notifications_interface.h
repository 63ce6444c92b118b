// The freedesktop notification server's D-Bus interface, for the notification
// servers that the tests own.
#pragma once

namespace qv::test {

// Introspection XML with the four methods and two signals that a test's notification server
// offers. The arguments carry no names, so their order and types are the whole contract: Notify
// takes the eight values (susssasa{sv}i) and returns one u, the notification's id. Both signals
// begin with that id, followed by a numeric reason or an action key.
inline constexpr const char* kNotificationsInterfaceXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

}  // namespace qv::test
