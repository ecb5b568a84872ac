; Waypoints for CORPSCON, written by Pelmora
; Geographic coordinates on WGS 84 (NAD 83 within a metre or two)
; Latitude and longitude as degrees minutes seconds;
; north latitudes and west longitudes are positive
;
; Name              ,Latitude    ,Longitude
