// Creature sprites. The vertex colour is the selection highlight and does not tint the
// sprite; only its alpha applies. uSpriteBlurAmount softens scaled sprites: the texel is
// mixed with its four neighbours at a tenth of the amount in texels (0: untouched).
uniform sampler2D uTex;
uniform vec2 uTcScale;
uniform float uSpriteBlurAmount;

varying vec2 vTc;
varying vec4 vColor;

void main() {
    vec4 colour = texture2D(uTex, vTc);
    if (uSpriteBlurAmount > 0.0) {
        vec2 offset = uTcScale * (uSpriteBlurAmount * 0.1);
        vec4 around = texture2D(uTex, vTc + vec2(offset.x, 0.0)) + texture2D(uTex, vTc - vec2(offset.x, 0.0)) +
                      texture2D(uTex, vTc + vec2(0.0, offset.y)) + texture2D(uTex, vTc - vec2(0.0, offset.y));
        colour = colour * 0.5 + around * 0.125;
    }
    gl_FragColor = vec4(colour.rgb, colour.a * vColor.a);
}
