// Toned drawing. uColorTone's rgb tints the luminance of the modulated texel and its alpha
// is the strength: (1, 1, 1, 0) leaves colours as they are, (1, 1, 1, 1) is greyscale and
// (1.2, 1.0, 0.8, 1.0) sepia.
uniform sampler2D uTex;
uniform vec4 uColorTone;

varying vec2 vTc;
varying vec4 vColor;

void main() {
    vec4 colour = texture2D(uTex, vTc) * vColor;
    float grey = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    vec3 toned = clamp(vec3(grey) * uColorTone.rgb, 0.0, 1.0);
    gl_FragColor = vec4(mix(colour.rgb, toned, uColorTone.a), colour.a);
}
