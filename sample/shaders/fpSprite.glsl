// Creature sprites. The vertex colour is the outline colour: a one-texel rim in it is drawn on
// the clear texels next to solid ones (a half-transparent shadow neither takes nor casts one);
// it does not tint the sprite, whose alpha alone it scales. uSpriteBlurAmount softens scaled
// sprites: the texel is mixed with its four neighbours at a tenth of the amount in texels
// (0: untouched).
uniform sampler2D uTex;
uniform vec2 uTcScale;
uniform float uSpriteBlurAmount;

varying vec2 vTc;
varying vec4 vColor;

void main() {
    vec4 colour = texture2D(uTex, vTc);
    float solid = max(max(texture2D(uTex, vTc + vec2(uTcScale.x, 0.0)).a, texture2D(uTex, vTc - vec2(uTcScale.x, 0.0)).a),
                      max(texture2D(uTex, vTc + vec2(0.0, uTcScale.y)).a, texture2D(uTex, vTc - vec2(0.0, uTcScale.y)).a));
    if (colour.a < 0.25 && solid > 0.75) {
        gl_FragColor = vColor;
        return;
    }
    if (uSpriteBlurAmount > 0.0) {
        vec2 offset = uTcScale * (uSpriteBlurAmount * 0.1);
        vec4 around = texture2D(uTex, vTc + vec2(offset.x, 0.0)) + texture2D(uTex, vTc - vec2(offset.x, 0.0)) +
                      texture2D(uTex, vTc + vec2(0.0, offset.y)) + texture2D(uTex, vTc - vec2(0.0, offset.y));
        colour = colour * 0.5 + around * 0.125;
    }
    gl_FragColor = vec4(colour.rgb, colour.a * vColor.a);
}
