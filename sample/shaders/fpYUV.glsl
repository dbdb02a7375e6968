// Movie pictures kept as one luminance texture of w x 1.5 h: the Y plane on top, U and V
// side by side below it. Texture coordinates address the w x h picture, which the texture
// repeats when the movie scrolls. uTex2 holds the alpha plane of movies that have one.
uniform sampler2D uTex;
uniform sampler2D uTex2;

varying vec2 vTc;
varying vec4 vColor;

void main() {
    const float pictureHeight = 2.0 / 3.0;
    vec2 picture = vec2(fract(vTc.x), mod(vTc.y, pictureHeight));
    float y = texture2D(uTex, picture).r;
    float u = texture2D(uTex, vec2(picture.x * 0.5, pictureHeight + picture.y * 0.5)).r;
    float v = texture2D(uTex, vec2(0.5 + picture.x * 0.5, pictureHeight + picture.y * 0.5)).r;
    float alpha = texture2D(uTex2, vec2(picture.x, picture.y * 1.5)).r;
    // Studio-range BT.601.
    y = 1.1643 * (y - 0.0625);
    u = u - 0.5;
    v = v - 0.5;
    vec3 rgb = vec3(y + 1.5958 * v, y - 0.39173 * u - 0.8129 * v, y + 2.017 * u);
    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), alpha) * vColor;
}
