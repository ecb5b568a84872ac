// One running instance per program folder. The first instance listens on a local socket in a
// folder only its user can enter (mode 0700; the socket itself 0600); a second start connects,
// hands over its command line and waits for the acknowledgement. The socket name is derived
// from the program folder, so instances with different folders ($PELMORA_HOME) do not meet.
#pragma once
#include <functional>
#include <string>

// Path of the socket for the current program folder; "" when no private folder can be made.
std::string single_instance_socket_path();
// Whether another instance answers on the socket.
bool single_instance_other_running(int timeout_ms = 1000);
// Hands 'text' to the running instance; true once it acknowledged the text.
bool single_instance_send(const std::string& text, int timeout_ms = 5000);
// Starts listening (a socket left by a crashed instance is replaced). Each received text is
// acknowledged at once and then passed to 'received' from the event loop. False when the socket
// cannot be set up; the program then runs without the hand-over.
bool single_instance_listen(std::function<void(const std::string&)> received);
// Stops listening and removes the socket.
void single_instance_stop();

// The receiving side's framing: a text is its length as four bytes (most significant first)
// followed by its bytes, at most single_instance_max_text of them. Takes one text off the front
// of what a connection delivered so far.
constexpr size_t single_instance_max_text = 64 * 1024;  // a command line is far shorter
enum class HandoverTake {
    need_more,  // incomplete: wait for more bytes
    text,       // 'text' holds the next text; 'buf' keeps what followed it
    refused,    // a length beyond the limit: the connection is dropped
};
HandoverTake single_instance_take(std::string& buf, std::string& text);
