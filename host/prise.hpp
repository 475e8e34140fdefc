// The few socket calls that differ between POSIX and Windows, for the loopback
// server and the relay. A socket is passed as an int: on Windows a SOCKET is a
// kernel handle, whose value always fits in 32 bits.
#pragma once

#include <cstddef>
#include <string>

namespace hote {

// Waits up to `ms` milliseconds until the socket can be read (or written);
// a closed or failed connection counts as ready.
bool attendrePrise(int prise, bool lecture, int ms);
// As recv and send; never raises a signal. Negative on failure, 0 when closed.
long recevoirPrise(int prise, char* octets, std::size_t n);
long envoyerPrise(int prise, const char* octets, std::size_t n);
// A connection accepted by the server: not inherited by started programs,
// headers and body sent without waiting for the peer's acknowledgement.
void preparerConnexion(int prise);
void fermerPrise(int prise);
// Address of this end or of the peer, IPv4 only.
void adressePrise(int prise, bool distante, std::string& ip, int& port);
// The peer has closed or reset the connection.
bool connexionPartie(int prise);
// Signals are for the window thread: the server thread blocks them.
void bloquerSignaux();

}  // namespace hote
