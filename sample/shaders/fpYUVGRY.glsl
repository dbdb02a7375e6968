// Movie pictures in greyscale: only the Y plane of the luminance texture (see fpYUV).
uniform sampler2D uTex;
uniform sampler2D uTex2;

varying vec2 vTc;
varying vec4 vColor;

void main() {
    const float pictureHeight = 2.0 / 3.0;
    vec2 picture = vec2(fract(vTc.x), mod(vTc.y, pictureHeight));
    float y = clamp(1.1643 * (texture2D(uTex, picture).r - 0.0625), 0.0, 1.0);
    float alpha = texture2D(uTex2, vec2(picture.x, picture.y * 1.5)).r;
    gl_FragColor = vec4(vec3(y), alpha) * vColor;
}
