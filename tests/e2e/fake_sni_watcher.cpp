// A stand-in for the desktop's tray host in end-to-end tests: owns org.kde.StatusNotifierWatcher on the
// session bus, reports items that register ("registered" on stdout) and clicks their menu items on
// request ("click <label>" on stdin, answered "clicked <label>" or "error <text>"). Prints "ready" once
// it owns the name.
#include <gio/gio.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace {

// GDBus checks calls against this description before it runs a handler: a method that is not
// listed, or one with other argument types, is refused without reaching on_method.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

// The last registered item, written by on_method and read by click. Both run from the main loop in
// one thread, so there is no lock. A second registration replaces the first.
GDBusConnection* bus = nullptr;
std::string item_bus_name;
std::string item_path;

// std::endl flushes each line. Standard output to a pipe is otherwise held back in a buffer, and a
// test waiting for "ready" would not see it.
void say(const std::string& line) {
  std::cout << line << std::endl;
}

void on_method(GDBusConnection*, const char* sender, const char*, const char*, const char* method,
               GVariant* params, GDBusMethodInvocation* invocation, gpointer) {
  if (std::string(method) == "RegisterStatusNotifierItem") {
    const char* service = nullptr;
    g_variant_get(params, "(&s)", &service);
    // The address is the caller's own bus name, not the argument, because the argument may be just
    // an object path. "/a/item" gives the path "/a/item"; "org.example.Item" gives the default
    // "/StatusNotifierItem".
    item_bus_name = sender;
    item_path = service[0] == '/' ? service : "/StatusNotifierItem";
    g_dbus_method_invocation_return_value(invocation, nullptr);
    say("registered");
    return;
  }
  // RegisterStatusNotifierHost ends up here. It needs no action but still an answer, or its caller
  // would wait until its call timed out.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// The returned values are floating and GDBus takes them over. A client that asks is told a host is
// present; the item list is answered as an empty string array, its length taken from the null
// terminator (-1).
GVariant* on_property(GDBusConnection*, const char*, const char*, const char*, const char* name, GError**,
                      gpointer) {
  const std::string p = name;
  if (p == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
  if (p == "ProtocolVersion") return g_variant_new_int32(0);
  const char* none[] = {nullptr};
  return g_variant_new_strv(none, -1);
}

// Searches depth first through nodes of id, properties and children, and the first exact label
// match wins. With a root 0 holding 1 "Open" and 2 "Exit", "Exit" gives 2. A node without a string
// label is passed over, but its children are still searched.
std::optional<int> find_item(GVariant* layout, const std::string& label) {
  gint32 id = 0;
  GVariant* props = nullptr;
  GVariant* children = nullptr;
  g_variant_get(layout, "(i@a{sv}@av)", &id, &props, &children);
  std::optional<int> found;
  const char* text = nullptr;
  if (g_variant_lookup(props, "label", "&s", &text) && label == text) found = id;
  for (gsize i = 0; !found && i < g_variant_n_children(children); ++i) {
    // Each child is a node boxed in a variant. Both calls return a new reference, so both are
    // released on every round, also after a match.
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    found = find_item(child, label);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(props);
  g_variant_unref(children);
  return found;
}

// Asks the item for its menu's path, fetches the layout to turn the label into an id, then sends
// the click. The calls block the main loop for up to 5 seconds each. Every way out prints one
// line, so a request gets one answer.
void click(const std::string& label) {
  if (item_bus_name.empty()) return say("error no item registered");
  GError* error = nullptr;
  GVariant* menu = g_dbus_connection_call_sync(
      bus, item_bus_name.c_str(), item_path.c_str(), "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Menu"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (menu == nullptr) return say(std::string("error ") + error->message);
  GVariant* boxed = nullptr;
  g_variant_get(menu, "(v)", &boxed);
  // Copied because the string belongs to the variant released just below.
  const std::string menu_path = g_variant_get_string(boxed, nullptr);
  g_variant_unref(boxed);
  g_variant_unref(menu);
  const char* no_props[] = {nullptr};
  // Parent 0 is the root, depth -1 takes all levels, and an empty name list asks for all
  // properties. GLib needs error to be null on entry, which holds because a failed call has
  // already returned.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, item_bus_name.c_str(), menu_path.c_str(), "com.canonical.dbusmenu", "GetLayout",
      g_variant_new("(ii^as)", 0, -1, no_props), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (reply == nullptr) return say(std::string("error ") + error->message);
  // Child 0 of the reply is the layout's revision; child 1 is the root node.
  GVariant* layout = g_variant_get_child_value(reply, 1);
  auto id = find_item(layout, label);
  g_variant_unref(layout);
  g_variant_unref(reply);
  if (!id) return say("error no item labelled " + label);
  GVariant* done =
      g_dbus_connection_call_sync(bus, item_bus_name.c_str(), menu_path.c_str(), "com.canonical.dbusmenu",
                                  "Event", g_variant_new("(isvu)", *id, "clicked", g_variant_new_int32(0), 0u),
                                  nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (done == nullptr) return say(std::string("error ") + error->message);
  g_variant_unref(done);
  say("clicked " + label);
}

// Handles one line per call. End of input or a read error stops the main loop, so a test ends this
// program by closing its standard input.
gboolean on_stdin(GIOChannel* channel, GIOCondition, gpointer loop) {
  char* line = nullptr;
  gsize length = 0;
  if (g_io_channel_read_line(channel, &line, &length, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
  }
  std::string command(line, length);
  g_free(line);
  // The line arrives with its terminator: "click Exit\r\n" becomes "click Exit", and substr(6)
  // leaves "Exit".
  while (!command.empty() && (command.back() == '\n' || command.back() == '\r'))
    command.pop_back();
  if (command.starts_with("click "))
    click(command.substr(6));
  else
    say("error unknown command");
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
  GError* error = nullptr;
  bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::cerr << "no session bus: " << error->message << '\n';
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable = {on_method, on_property, nullptr, {}};
  // The object is registered before the name is requested, so a client that sees the name appear
  // can call it at once.
  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", node->interfaces[0], &vtable, nullptr,
                                    nullptr, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_bus_own_name_on_connection(
      bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
      +[](GDBusConnection*, const char*, gpointer) { say("ready"); },
      +[](GDBusConnection*, const char*, gpointer) { say("error name lost"); }, nullptr, nullptr);
  GIOChannel* in = g_io_channel_unix_new(0);
  // G_IO_HUP also wakes the handler when the pipe is closed with no data left.
  g_io_add_watch(in, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_stdin, loop);
  g_main_loop_run(loop);
  return 0;
}
