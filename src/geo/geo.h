// Coordinates and datums: the datum table and user grids, the datum shifts, position texts in
// every position format (degrees, UTM, MGRS, Gauss-Krueger, Swiss, French Lambert, British,
// Irish, New Zealand and user grids) and the measures on the sphere.
//
// Positions are WGS 84 latitude and longitude in semicircles (2^31 = 180 degrees). Every
// conversion uses pi = 3.14159265358979 (fourteen decimals), not the full double value, so that
// the texts shown are those the program has always shown.
//
// The computations are pure functions of their inputs. The functions with the program's names
// (pos_to_text, koord_lesen, dist_dir_sphere, ...) are thin wrappers that take the current choices
// from `geo_cur`, which the main window (position format, datum, zone), the unit menu, the
// waypoint dialog (preset, `relativ`) and the drawing keep in step. Nothing here includes a
// widget header.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- Shared types and constants ----

// A position on WGS 84: latitude then longitude in semicircles. A latitude of magnitude above
// 2^30 is invalid.
struct Position {
    int32_t lat = 0;
    int32_t lon = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

constexpr double geo_pi = 3.14159265358979;
constexpr double grad_faktor = 0.017453292519943278;  // geo_pi / 180: radians per degree
constexpr double semicircle_rad = geo_pi / 2147483648.0;
constexpr double earth_radius_m = 6378137.0;  // sphere of the distance and bearing measures

// ---- Current choices read by the wrappers ----

struct GeoChoice {
    int16_t posform = 0;        // ListIndex of Form1.posform: the position format
    int16_t datum = -1;         // ListIndex of Form1.Datum: the current datum (-1 none)
    int16_t zone = 0;           // ListIndex of Form1.zone: 0 "Zone auto", else the zone chosen
    double dist_unit_m = 1000;  // metres per distance unit (1000, 1609.344 or 1852)
    int16_t grid_dot_km = 0;    // option: grid values in km with a decimal point
    // Waypoint dialog: `relativ` ticked (offsets from the preset shown) and the preset texts.
    int16_t relativ = 0;
    std::string coord_preset_zone, coord_preset_lon, coord_preset_lat;
    // Drawn extent (south-west, north-east) for the Lambert origin marker 100.0.
    Position extent_min, extent_max;
};
extern GeoChoice geo_cur;
// The choices, the datum table, the user grids and the zone memory as the program starts.
void geo_state_reset();

// N of the map scale 1:N; one map millimetre is N/1000 m on the ground. 50000 from start-up.
extern int32_t scale_denominator;

// The computer's beep for faulty typed coordinates; counted so that tests can observe it.
void geo_beep();
long geo_beep_count();

// ---- Datum table and user grids (Datum.ini) ----

// Coefficients of the transverse Mercator series of one ellipsoid, single precision: the
// rectifying radius R' = (a + b)/2 (1 + n^2/4 + n^4/64) and the coefficients of sin 2phi and
// sin 4phi (forward: the meridian arc; inverse: the footpoint latitude).
struct TmSeries {
    float r = 0;
    float beta = 0;
    float gamma = 0;
};

// Constants of the Swiss oblique conformal projection on one ellipsoid: e, alpha, the latitude
// b0 of the origin on the sphere, K and the radius R in single precision, as the grid always held
// them, and the sine and cosine of b0.
struct SwissConstants {
    float e = 0, alpha = 0, b0 = 0, k = 0, r = 0;
    double sin_b0 = 0, cos_b0 = 0;
};

// Constants of a Lambert conformal conic for one set of parameters on one ellipsoid (see
// lambert_cone). Every value that does not depend on the position is here, so that projecting a
// position costs one power, a few trigonometric functions and no allocation.
struct LambertConstants {
    float lat0 = 0, phi1 = 0, phi2 = 0, lon0 = 0;  // the parameters (radians)
    float e = 0, n = 0, f = 0, rho0 = 0, rho_ref = 0, a = 0;
    // Parameters from a drawn extent (origin marker): x counts from the extent's west edge on
    // the reference parallel, x_ref metres east of the central meridian.
    bool marker = false;
    double x_ref = 0;
    // The drawn extent's cone in double precision and in a form that stays exact as the cone
    // flattens towards the equator: n the cone constant (0 for an extent centred on the
    // equator, where the cone is the Mercator cylinder), k0 = n rho0 (a m(phi1) for the
    // cylinder), psi0 the isometric latitude of lat0, e the eccentricity.
    double dn = 0, dk0 = 0, dpsi0 = 0, dlon0 = 0, de = 0;
    double dq = 0;  // 2 / n (0 for the cylinder)
    // A marker with an empty or inverted extent: every position projects to (0, 0).
    bool empty = false;
    // The run-time error text when these parameters give no cone (nullptr: a cone).
    const char* fault = nullptr;
};

struct DatumRecord {
    std::string name;
    float a = 6378137.0f;            // semi-major axis, m
    float f = 0;                     // flattening
    int16_t dx = 0, dy = 0, dz = 0;  // shift of this datum's centre to WGS 84, m
    float e2 = 0;                    // first eccentricity squared
    float b = 0;                     // semi-minor axis
    float e2s = 0;                   // second eccentricity squared
    float n = 0;                     // third flattening
    // The series of this ellipsoid, made with the record (datum_record_make), so that every
    // grid looks its own up and no result depends on the grid computed before it.
    TmSeries tm_fwd, tm_inv;
    // The constants of the Swiss projection on this ellipsoid, made with the record as well, so
    // that the grid computes none of them per position.
    SwissConstants swiss;
};

struct UserGrid {
    float central_meridian = 0;  // degrees east
    float lat_origin = 0;        // degrees north
    float scale_factor = 1;
    int32_t false_easting = 0, false_northing = 0;  // m
};

extern std::vector<DatumRecord> datums;         // index = ListIndex of Form1.Datum
extern std::vector<UserGrid> user_grids;        // user grid k is position format 11 + k
extern std::vector<std::string> format_datums;  // default datum name per position format
extern std::vector<std::string> user_grid_names;
extern int16_t datum_wgs84;  // index of WGS 84 (all five values 0), -1 none

// Names of the eleven built-in position formats, in format index order (cp1252).
extern const char* const posform_builtin[11];
// The whole format list: the built-in names followed by the user grid names.
std::vector<std::string> posform_names();

// Builds a record from the file's values: a = 6378137 - da, f = 0.003352810665 - df, and the
// derived fields each rounded to single precision, the transverse Mercator series included.
DatumRecord datum_record_make(const std::string& name, float da, float df, int16_t dx, int16_t dy,
                              int16_t dz);

// Result of reading a datum table text.
struct DatumTable {
    std::vector<DatumRecord> datums;
    std::vector<UserGrid> grids;
    std::vector<std::string> grid_names;
    std::vector<std::string> format_datums;
    int16_t wgs84 = -1;
    // Lines skipped because a value lies outside its integer range: 1-based line numbers.
    std::vector<int> bad_lines;
};
// Parses the bytes of a Datum.ini (lines ending CR LF, LF or CR; a byte order mark skipped).
// Never throws: a line whose shift, false easting or false northing does not fit its integer,
// whose ellipsoid is not one of the Earth (semi-major axis from 6300 to 6400 km, flattening from
// 0 to 1/100) or whose user grid numbers are not finite single-precision values with a positive
// scale factor is skipped and listed in bad_lines.
DatumTable datum_table_parse(const std::string& bytes);

// Start-up loading: reads Datum.ini from the program folder into the tables above, reports each
// skipped line (text 1025 with its line number) and a missing WGS 84 (text 1020), and selects in
// geo_cur the datum of format 0's default datum, else the last datum, and format 0. Returns
// false when the file cannot be read (the caller shows text 1010 and ends); a file without a
// single datum raises a Fault carrying text 1026 and changes nothing (the start-up shows it and
// ends on it too).
bool datum_ini_lesen();
// The same from a given file path.
bool datum_ini_lesen_file(const std::string& path);
// Index of a datum by name (blanks trimmed, letter case respected as the lists compare); -1.
int16_t datum_index(const std::string& name);

// ---- Datum shifts ----

// From a datum (latitude, longitude in radians on it) to WGS 84 semicircles. Geocentric values
// are held in single precision (about half a metre); WGS 84 itself (and every record equal to
// it) is taken over unchanged. A longitude of exactly 180 degrees east is
// returned as -2^31 (180 degrees west). Throws Fault("Subscript out of range") for a datum
// index outside the table and Fault("Overflow") when the result is not a number.
Position datum_to_wgs(int16_t datum, double lat, double lon);
Position datum_to_wgs(const DatumRecord& d, double lat, double lon);
// From WGS 84 semicircles to latitude and longitude in radians on a datum (double precision).
void wgs_to_datum(const Position& p, int16_t datum, double& lat, double& lon);
void wgs_to_datum(const Position& p, const DatumRecord& d, double& lat, double& lon);

// ---- Position texts ----

// The zone memory of the formatting, shared by all formats for the whole run: the drawing, the
// map projection and the calibration format sequences with zone mode 1 after one call with
// zone mode 0 or -1 has set it.
struct ZoneMemory {
    int16_t last_zone_index = 0;  // UTM zone 1..60, Gauss-Krueger list index 1..6, Lambert 1..4
    std::string last_zone_text;   // last UTM/MGRS zone text or British/Irish letters
};
extern ZoneMemory zone_memory;

// Writes a position as texts of a position format on the choice's datum: zone text, text 1
// (easting or longitude) and text 2 (northing or latitude). zone_mode 0 (and below -1): zone
// afresh from the choice's zone, preset offsets when `relativ` is ticked; -1: zone afresh,
// never offsets; 1 and above: the zone of `mem`. format -1 means ch.posform. A text a call does
// not write keeps the caller's value. Throws Fault for a datum or format outside the tables.
void pos_to_text(const GeoChoice& ch, ZoneMemory& mem, const Position& pos, std::string& zone,
                 std::string& text1, std::string& text2, int zone_mode, int format);
// The same with geo_cur and zone_memory.
void pos_to_text(const Position& pos, std::string& zone, std::string& text1, std::string& text2,
                 int16_t zone_mode = 0, int16_t format = -1);

// One angle in degrees as a degree text of format 0 ("N 47.12346°"), 1 ("E011°31.000'") or 2
// ("W122°30'00.0\""); letter "N" for a latitude, "E" for a longitude; any other format gives "".
// Format -1 is replaced by geo_cur.posform and written back. Texts are cp1252 ("°" is 0xB0).
std::string grad_text(double value, const std::string& letter, int16_t& format);
// The same for a format given by value (-1 still means geo_cur.posform).
std::string grad_text(double value, const std::string& letter, int format);

// Reads position texts of a format on a datum into a WGS 84 position. format and datum -1 mean
// the choice's. The zone text "org" asks for the fixed reference point of the format; each
// coordinate text may carry a TAB and an offset in map millimetres at scale_denominator.
// Returns false, leaving `pos` unchanged, when the texts are not a position: a coordinate field
// with no digit, grid letters or a zone that are not in the format's scheme, a value outside
// the integer range, a result that is not a number or lies beyond a pole or beyond the
// longitude range (a typed 95 degrees north, 200 degrees east), or a format or datum not in
// the tables.
// Out-of-range and faulty degree texts beep (geo_beep) and are used all the same.
bool koord_lesen(const GeoChoice& ch, const std::string& zone, const std::string& east,
                 const std::string& north, Position& pos, int format, int datum);
bool koord_lesen(const std::string& zone, const std::string& east, const std::string& north,
                 Position& pos, int16_t format = -1, int16_t datum = -1);

// Degree text to radians; letters "EW" for a longitude, "NS" for a latitude. Beeps on a faulty
// degree part or a value beyond 180 (EW) or 90 (NS) degrees.
double grad_lesen(const std::string& text, const std::string& letters);
// Grid number with `digits` digits in its full form, completed with trailing zeros; a text with
// "." is kilometres. Throws Fault("Overflow") beyond the 32-bit range.
int32_t gitter_zahl(const std::string& text, int digits);
// Map-millimetre offset after the TAB, in metres on the ground at `scale`.
int32_t dist_feld(const std::string& text, int32_t scale);
int32_t dist_feld(const std::string& text);  // at scale_denominator
// The French Lambert zone a zone text names: its number (whole part) when that is 1 to 4, else 0
// (no zone with parameters: a larger number, a negative one, "667E8", no number).
int lambert_zone_number(const std::string& zone);
int mgrs_col_index(const std::string& zone);       // 1..8, 0 without a fourth character
int16_t mgrs_row_offset(const std::string& zone);  // 100-km rows from the equator

// ---- Measures on the sphere (radius 6378137 m) ----
// The measuring functions take the target first and the origin second: the bearing is the
// direction in which the target lies as seen from the origin. Distances are in distance units
// (metres / unit_m); the wrappers without unit_m use geo_cur.dist_unit_m.

float arccos(double x);
double arcsin(double x);
double arctan2(double x, double y);  // angle of the vector (x, y), -pi < r <= pi
int16_t kurs_korr(int16_t bearing, const std::string& korr);

// The distance alone, as dist_dir_sphere gives it (for walks over many legs).
float dist_sphere(const Position& target, const Position& origin, double unit_m);
void dist_dir_sphere(const Position& target, const Position& origin, float& dist, float& dir,
                     double unit_m);
void dist_dir_sphere(const Position& target, const Position& origin, float& dist, float& dir);
void get_dist_dir(const Position& target, const Position& origin, float& dist, int16_t& dir,
                  double unit_m);
void get_dist_dir(const Position& target, const Position& origin, float& dist, int16_t& dir);
void dist_dir_approx(const Position& target, const Position& origin, float& dist, float& dir,
                     double unit_m);
void dist_dir_approx(const Position& target, const Position& origin, float& dist, float& dir);

// Destination point from `start` over distance d (units) on the bearing (degrees). `start` and
// `out` may be the same variable. A destination longitude of exactly 180 degrees east comes back
// as -2^31. Pure forms throw Fault; the wrappers trap it and show "<text> in dist_to_wgs".
void dist_to_wgs(float d, float bearing, const Position& start, Position& out, double unit_m);
void dist_to_wgs(float d, float bearing, const Position& start, Position& out);
void dist_to_wgs_dir(float d, float bearing, const Position& start, Position& out, double unit_m);
void dist_to_wgs_dir(float d, float bearing, const Position& start, Position& out);

// Distance of point p from the leg start-end (flat approximation).
float leg_abstand(const Position& leg_end, const Position& leg_start, const Position& p,
                  double unit_m);
float leg_abstand(const Position& leg_end, const Position& leg_start, const Position& p);
// True when leg p-q crosses leg r-s in the plane of the raw semicircle values (ends included).
// Each leg runs the short way round, so legs across 180 degrees are tested where they lie.
bool leg_kreuzung(const Position& p, const Position& q, const Position& r, const Position& s);

// Area of the polygon of points 0..last in square distance units, six significant digits, in
// the plane of the grid of the current position format (sinusoidal for the degree formats);
// "??? " when a point cannot be projected.
std::string area_of_points(const Position* points, int last);
std::string area_of_points(const std::vector<Position>& points, int last);
// The drawing's projection (wgs_to_xy_m with projection_mode set to `mode`) may replace the
// built-in plane projection of area_of_points: returns false when the point has no grid value.
using AreaProjector = bool (*)(int mode, const Position& p, const Position& ref, float& x,
                               float& y);
void area_set_projector(AreaProjector f);
std::string zahl_stellen(double v, int n);

// ---- Projections (metres, radians) ----

// Transverse Mercator series on a datum's ellipsoid (the wrapper: the current datum's):
// unscaled northing y from the equator and easting x from the central meridian `cm` (degrees).
void tm_forward(double lat, double lon, float cm, double& y, double& x);
void tm_forward(const DatumRecord& d, double lat, double lon, float cm, double& y, double& x);
// Meridian arc from the equator to lat0 (radians) on the datum's ellipsoid, by the forward
// series: the northing of a grid's latitude of origin.
double meridian_arc(const DatumRecord& d, double lat0);
// Inverse transverse Mercator: E, N from the central meridian and the equator, divided by the
// scale factor already.
void tm_inverse(const DatumRecord& d, float e, float n, float cm, double& lat, double& lon);
float meridian_arc_inv(const DatumRecord& d, double lat0);
// Swiss oblique conformal projection, E and N from the origin (false origin removed).
void swiss_forward(const DatumRecord& d, double lat, double lon, double& e, double& n);
void swiss_inverse(const DatumRecord& d, float e, float n, double& lat, double& lon);

// Lambert conformal conic on the ellipsoid of datum `datum`. lat0 = 100.0 is the origin marker:
// the parameters come from the extent (ext_min, ext_max) and are written back. These forms
// compute the cone constants from their arguments at each call (a few logarithms and powers); a
// caller that projects many positions with one set of parameters makes the cone once
// (lambert_cone, lambert_cone_extent) and projects with it: the results are the same bit for bit.
// Accuracy: with a zone's parameters the cone constants and radii are held in single precision,
// as the grids always held them; a radius near 5000 km moves in steps of 0.5 m. Against PROJ over
// the French zones: within 0.6 m forward, 0.8 m back (the inverse's single-precision x and y add
// 3 cm at 600 km from the origin; its iteration stops within 1 mm). The drawing's cone over an
// extent is held in double precision relative to its origin, so that the flat cones near the
// equator and the cylinder of an extent centred on it draw to the millimetre as well.
void lambert_forward(int16_t datum, const Position& ext_min, const Position& ext_max, double lat,
                     double lon, double& x, double& y, float& lat0, float& phi1, float& phi2,
                     float& lon0);
void lambert_inverse(int16_t datum, const Position& ext_min, const Position& ext_max, float x,
                     float y, double& lon, double& lat, float& lat0, float& phi1, float& phi2,
                     float& lon0);
// The cone of the parameters lat0, phi1, phi2, lon0 (radians) on the ellipsoid of d; and the
// cone of the origin marker over a drawn extent (its parameters in the cone). A cone whose
// parameters give no projection carries the fault text, which the projection reports at each use.
LambertConstants lambert_cone(const DatumRecord& d, float lat0, float phi1, float phi2, float lon0);
LambertConstants lambert_cone_extent(const DatumRecord& d, const Position& ext_min,
                                     const Position& ext_max);
// Forward with a cone: a run-time fault (a cone's fault among them) is logged as "lambert error"
// when the communication log is on and gives x = y = 0. The inverse passes faults on.
void lambert_forward(const LambertConstants& c, double lat, double lon, double& x, double& y);
void lambert_inverse(const LambertConstants& c, float x, float y, double& lon, double& lat);
// Wrappers: the datum and the extent of geo_cur.
void lambert_forward(double lat, double lon, double& x, double& y, float& lat0, float& phi1,
                     float& phi2, float& lon0);
void lambert_inverse(float x, float y, double& lon, double& lat, float& lat0, float& phi1,
                     float& phi2, float& lon0);

// New Zealand Map Grid relative to the grid origin (false origin not added).
void geo_to_nzmg(float lon, float lat, double& easting, double& northing);
void nzmg_to_geo(float easting, float northing, double& lon, double& lat);
