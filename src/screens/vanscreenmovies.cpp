#include "screens/vanscreenmovies.h"

CScreenMovies::CScreenMovies() {}

CScreenMovies::~CScreenMovies() {}
