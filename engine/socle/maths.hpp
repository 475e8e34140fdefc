// The engine's own elementary functions.
//
// The C libraries differ in the last bits of sin, cos, asin, atan2, exp and
// cbrt (the native build links glibc, the WebAssembly build musl), and a last
// bit is enough to change a rounded figure or a strip count between the two
// builds. These are computed here with +, −, ×, ÷ and sqrt only, which IEEE
// rounds the same everywhere (contraction into fused multiply-adds is turned
// off for the engine), so both builds give the same bits. Accuracy: under one
// unit in the last place on the ranges the engine uses.
#pragma once

namespace qv {

double sinus(double x);
double cosinus(double x);
double arcsinus(double x);              // |x| > 1 gives NaN: callers clamp
double arctangente(double x);
double arctangente2(double y, double x);
double exponentielle(double x);
double racineCubique(double x);
double hypotenuse(double x, double y);  // sqrt(x² + y²) without overflow

}  // namespace qv
